// quorvelctl reg export [KEY] | import FILE | delete KEY: the registry as ".reg" text. They
// run in quorvelctl; a secret that needs sealing hands the command over to the helper
// (cli/HelperSecretStore.cpp), which runs it again from the start.
#include "cli/Commands.h"
#include "cli/RunningProgram.h"

#include "platform/store/RegFile.h"
#include "settings/SettingsRoot.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <cstdio>

namespace quorvel::cli {

namespace {

using namespace quorvel::platform;

const QString kUsage = QStringLiteral("usage: quorvelctl reg export [KEY] | import FILE | delete KEY");

// Store failures (damaged file, busy, missing key) exit with 1 and the store's message.
int storeError(const RegStatus &st)
{
    err(QStringLiteral("quorvelctl: %1\n").arg(st.message));
    return 1;
}

std::optional<std::pair<HKEY, QString>> keyArgument(const QString &arg, int &status)
{
    const auto key = parseKeyName(arg);
    if (!key)
        status = usageError(QStringLiteral("'%1' is not a key of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE").arg(platform::visibleText(arg)));
    return key;
}

// Text handed to stdout as the store is read; a failed write stops the export, and is
// reported as any failed output is once the store is left.
class StdoutSink {
public:
    RegTextSink sink()
    {
        return [this](const QByteArray &text) {
            try {
                outBytes(text);
                return true;
            } catch (const OutputError &e) {
                m_failure = e;
                return false;
            }
        };
    }
    void rethrow() const
    {
        if (m_failure)
            throw *m_failure;
    }

private:
    std::optional<OutputError> m_failure;
};

int exportKeys(const QStringList &args)
{
    if (args.size() > 1)
        return usageError(kUsage);
    std::optional<std::pair<HKEY, QString>> key;
    if (!args.isEmpty()) {
        int status = 0;
        if (key = keyArgument(args.first(), status); !key)
            return status;
    }
    Registry &store = Registry::current();
    // A secret that an earlier version left in plain text is protected before it is shown
    // (in quorvelctl: by the helper, before anything is printed).
    RegStatus st = settings::SealSettingsSecrets();
    if (!st.ok())
        return storeError(st);
    StdoutSink out;
    st = key ? exportRegFile(store, key->first, key->second, out.sink()) : exportRegFile(store, out.sink());
    out.rethrow();
    return st.ok() ? 0 : storeError(st);
}

int importFile(const QStringList &args)
{
    if (args.size() != 1)
        return usageError(kUsage);
    const QString &name = args.first();
    // The helper could not read stdin again after a hand-over, so a file from stdin is its
    // from the start; so is an import while the program runs, which only the helper can tell
    // (posting to it links Qt Gui).
    if (!kInHelper && (name == QLatin1String("-") || programRuns()))
        throw HandToHelper{};
    QFile in(name);
    const bool opened = name == QLatin1String("-") ? in.open(stdin, QIODevice::ReadOnly) : in.open(QIODevice::ReadOnly);
    if (!opened) {  // a file error, as a malformed file is
        err(QStringLiteral("quorvelctl: cannot read '%1': %2\n").arg(name, in.errorString()));
        return 2;
    }
    RegFileReader reader(in);
    TouchedSettings touched;
    int line = 0;
    Registry &store = Registry::current();
    // Secrets in the file arrive protected: the import and their sealing are one transaction,
    // which a hand-over to the helper (quorvelctl has nothing to seal with) rolls back whole.
    Registry::Transaction tx(store, Registry::Transaction::Write);
    RegStatus st = tx.status();
    if (st.ok())
        st = importRegFile(store, reader, &line, [&touched](const RegFileKey &key) { touched.add(key); });
    if (!st.ok()) {
        err(QStringLiteral("quorvelctl: %1:%2: %3; nothing was imported\n").arg(name).arg(line).arg(st.message));
        return reader.error() || st.code == RegError::InvalidArgument ? 2 : 1;
    }
    if (st = settings::SealSettingsSecrets(); st.ok())
        st = tx.commit();
    if (!st.ok()) {
        err(QStringLiteral("quorvelctl: %1: %2; nothing was imported\n").arg(name, st.message));
        return 1;
    }
    if constexpr (kInHelper)  // a discarded statement: quorvelctl links no tell()
        touched.tell();
    return 0;
}

int deleteKey(const QStringList &args)
{
    if (args.size() != 1)
        return usageError(kUsage);
    int status = 0;
    const auto key = keyArgument(args.first(), status);
    if (!key)
        return status;
    if (key->second.isEmpty())
        return usageError(QStringLiteral("the root of a hive cannot be deleted"));
    const RegStatus st = Registry::current().deleteTree(key->first, key->second);
    return st.ok() ? 0 : storeError(st);
}

} // namespace

int runReg(const QStringList &args)
{
    if (args.isEmpty())
        return usageError(kUsage);
    const QString sub = args.first();
    QStringList rest = args.mid(1);
    // Key names and files never begin with "-" but for "-" (stdin) and what follows "--".
    if (rest.value(0) == QLatin1String("--"))
        rest.removeFirst();
    else if (const auto option = std::find_if(rest.begin(), rest.end(), [](const QString &a) { return a.size() > 1 && a.startsWith(QLatin1Char('-')); });
             option != rest.end() && *option != QLatin1String("--help") && *option != QLatin1String("-h"))
        return usageError(QStringLiteral("unknown option '%1'").arg(platform::visibleText(*option)));
    if (sub == QLatin1String("--help") || sub == QLatin1String("-h") || rest.contains(QLatin1String("--help")) ||
        rest.contains(QLatin1String("-h"))) {
        out(kUsage + QStringLiteral("\n  KEY is a full key name, e.g. HKEY_CURRENT_USER\\Software\\Quorvel\n"));
        return 0;
    }
    if (sub == QLatin1String("export"))
        return exportKeys(rest);
    if (sub == QLatin1String("import"))
        return importFile(rest);
    if (sub == QLatin1String("delete"))
        return deleteKey(rest);
    return usageError(QStringLiteral("unknown reg command '%1'").arg(platform::visibleText(sub)));
}

} // namespace quorvel::cli
