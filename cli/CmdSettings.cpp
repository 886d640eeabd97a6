// quorvelctl settings init | show NAME. show runs in quorvelctl, which reads the one object
// asked for and hands over to the helper only for a secret it would have to open; init is
// the helper's (CmdSettingsInit.cpp), since it sets up the whole settings root.
#include "cli/Args.h"
#include "cli/Commands.h"

#include "options/ProgramOptions.h"
#include "options/SecretProperties.h"
#include "options/ZintOptions.h"
#include "platform/store/Registry.h"
#include "settings/SettingsRoot.h"

#include <QMetaEnum>
#include <QMetaProperty>

namespace quorvel::cli {

namespace {

using options::TZintOptions;

const char kHelp[] =
    "Usage: quorvelctl settings init\n"
    "       quorvelctl settings show NAME\n"
    "\n"
    "init  sets the settings up as the program does at start, and frees them again: a fresh\n"
    "      store gets its default time servers, and an earlier product's settings move over.\n"
    "show  prints one process-wide settings object as stored, one \"path = value\" a line;\n"
    "      it never writes: nothing is moved or seeded, and a missing store means defaults.\n"
    "      NAME is one of: %1.\n"
    "Secret values (the proxy password) are shown as \"(set)\" or \"(empty)\".\n"
    "A line starting with \"#\" is a note, not a value: it says which colours paint.\n";

QString valueText(const TZintOptions &object, const QMetaProperty &p)
{
    const QVariant v = p.read(&object);
    if (options::IsSecretProperty(object.metaObject(), p))
        return v.toString().isEmpty() ? QStringLiteral("(empty)") : QStringLiteral("(set)");
    if (p.isEnumType()) {
        const QMetaEnum e = p.enumerator();
        const int n = v.toInt();
        // A set is written as its members in brackets, so that an empty one still shows.
        return e.isFlag() ? QStringLiteral("[%1]").arg(QString::fromLatin1(n ? e.valueToKeys(n) : QByteArray()))
                          : QString::fromLatin1(e.valueToKey(n));
    }
    switch (p.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 17);
    // 8-bit integers: QVariant would turn them into a character.
    case QMetaType::UChar:
    case QMetaType::SChar: return QString::number(v.toLongLong());
    default: return v.toString();
    }
}

// Which colours paint: a note, not a value, since the stored colours are kept either way.
QString paintingRule(const QString &prefix, bool fromTheme)
{
    const QString what = prefix.isEmpty() ? QStringLiteral("this object") : prefix.chopped(1);
    return fromTheme ? QStringLiteral("# %1 is painted in the desktop theme's colours; the stored colours apply when ColorsFromTheme is false").arg(what)
                     : QStringLiteral("# %1 is painted in the stored colours").arg(what);
}

void dump(const TZintOptions &object, const QString &prefix, QStringList &lines)
{
    if (const auto *schema = qobject_cast<const options::TOptionsSchema *>(&object)) {
        lines << prefix + QStringLiteral("Unsaved = ") + (schema->Unsaved() ? QStringLiteral("true") : QStringLiteral("false"));
        lines << prefix + QStringLiteral("CurrentElementName = ") + schema->CurrentElementName();
        if (schema->IsReady()) {
            dump(*schema->Current(), prefix + QStringLiteral("Current."), lines);
            dump(*schema->Elements(), prefix + QStringLiteral("Elements."), lines);
        }
        return;
    }
    if (const auto *list = qobject_cast<const options::TZintOptionsList *>(&object)) {
        const auto *named = qobject_cast<const options::TNamedOptionsList *>(&object);
        lines << prefix + QStringLiteral("Count = %1").arg(list->Count());
        for (int i = 0; i < list->Count(); ++i) {
            const QString item = prefix + QString::number(i) + QLatin1Char('.');
            if (named)
                lines << item + QStringLiteral("Name = ") + named->GetName(i);
            dump(*list->Items(i), item, lines);
        }
        return;
    }
    object.ForEachProperty(options::kPersistedKinds, true, [&](TZintOptions &o, const QMetaProperty &p) {
        const QString name = prefix + QString::fromLatin1(p.name());
        if (const TZintOptions *nested = o.NestedObject(p))
            dump(*nested, name + QLatin1Char('.'), lines);
        else
            lines << name + QStringLiteral(" = ") + valueText(o, p);
        if (qstrcmp(p.name(), "ColorsFromTheme") == 0)
            lines << paintingRule(prefix, p.read(&o).toBool());
        return 1;
    });
    // The hotkeys are stored beside the published properties, in their own subkey.
    if (const auto *program = qobject_cast<const options::TProgramOptions *>(&object))
        dump(*program->SysHotkeys(), prefix + QStringLiteral("SysHotkeys."), lines);
}

} // namespace

void errReport(const platform::Report &report)
{
    for (const QString &p : report.messages)
        err(QStringLiteral("quorvelctl: %1\n").arg(p));
}

int runSettings(const QStringList &args)
{
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out(QString::fromLatin1(kHelp).arg(wrappedList(settings::SettingsObjectNames(), qstrlen("      NAME is one of: "), QStringLiteral("      "))));
        return 0;
    }
    const QString action = args.value(0);
    if (action == QLatin1String("init") && args.size() == 1)
        throw HandToHelper{};  // the helper runs init itself (runSettingsInHelper)
    if (action == QLatin1String("show") && args.size() == 2) {
        if (!settings::SettingsObjectNames().contains(args[1], Qt::CaseInsensitive))
            return usageError(QStringLiteral("unknown settings object '%1' (see 'quorvelctl settings --help')").arg(platform::visibleText(args[1])));
        settings::InitReport report;
        const std::unique_ptr<TZintOptions> object = settings::ReadSettingsObject(args[1], report);
        // A damaged store is one message, not one per object that could not be read.
        if (const platform::Registry *store = platform::Registry::currentIfExists(); store && !store->status().ok()) {
            err(QStringLiteral("quorvelctl: %1\n").arg(store->status().message));
            return 1;
        }
        errReport(report);  // problems are told, but do not stop a look at the settings
        QStringList lines;
        dump(*object, QString(), lines);
        out(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        return report.ok() ? 0 : 1;
    }
    return usageError(QStringLiteral("settings takes 'init' or 'show NAME'"));
}

} // namespace quorvel::cli
