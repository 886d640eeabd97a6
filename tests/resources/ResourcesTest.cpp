// The built-in resources: names, the default strings' form, form resources that only
// use known ids, and the default server lists.
#include "resources/Resources.h"

#include "core/IniFile.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace quorvel::core;

using namespace quorvel::resources;

using namespace quorvel;

namespace {

const QStringList kForms = {"QuorvelMainDlg", "Form_Preferences", "Form_Calendar", "Form_DesktopClock",
                            "Form_ManualAdjust", "Form_HotkeyOptions", "Form_ServerOptions",
                            "Form_ProxyOptions", "Frame_ProgramOptions", "Frame_SyncOptions",
                            "Frame_CalendarOptions", "Frame_TextElement", "Frame_TrayClockLayout",
                            "FormatElements"};

QSet<int> defaultIds()
{
    QSet<int> ids;
    for (const IniFile::Entry &e : IniFile::parse(resourceText("DefStrings")).entries("Common"))
        ids.insert(e.key.toInt());
    return ids;
}

} // namespace

TEST(Resources, EveryNamedResourceIsBuiltIn)
{
    const QStringList names = resourceNames();
    for (const QString &n : kForms + QStringList{"DefStrings", "SrvSNTP", "SrvTime"}) {
        EXPECT_TRUE(names.contains(n)) << n.toStdString();
        EXPECT_TRUE(IniFile::parse(resourceText(n)).hasSection("Common")) << n.toStdString();
    }
    for (const char *bad : {"NoSuchResource", "", "../DefStrings", "quorvel/DefStrings"}) {
        EXPECT_FALSE(hasResource(QLatin1String(bad))) << bad;
        EXPECT_THROW(resourceText(QLatin1String(bad)), ResourceError) << bad;
    }
}

TEST(Resources, DefaultStringsAreZeroPaddedUniqueAndNonEmpty)
{
    const QList<IniFile::Entry> entries = IniFile::parse(resourceText("DefStrings")).entries("Common");
    ASSERT_GT(entries.size(), 100);
    const QRegularExpression key("^[0-9]{5}$");
    QSet<QString> seen;
    for (const IniFile::Entry &e : entries) {
        EXPECT_TRUE(key.match(e.key).hasMatch()) << e.key.toStdString();
        EXPECT_GT(e.key.toInt(), 0) << e.key.toStdString();
        EXPECT_FALSE(seen.contains(e.key)) << "twice: " << e.key.toStdString();
        EXPECT_FALSE(e.value.isEmpty()) << e.key.toStdString();
        seen.insert(e.key);
    }
}

TEST(Resources, FormResourcesMapPathsToKnownIds)
{
    const QSet<int> ids = defaultIds();
    const QRegularExpression comment("^\\s*;\\s*LS_\\w+\\s*=\\s*([0-9]+)\\s*$");
    for (const QString &form : kForms) {
        const QByteArray text = resourceText(form);
        for (const IniFile::Entry &e : IniFile::parse(text).entries("Common")) {
            bool ok = false;
            EXPECT_TRUE(ids.contains(e.value.toInt(&ok)) && ok) << form.toStdString() << ": " << e.key.toStdString();
            EXPECT_FALSE(e.key.isEmpty()) << form.toStdString();
        }
        // The listed ids that the window's code fetches exist too.
        for (const QByteArray &line : text.split('\n')) {
            const auto m = comment.match(QString::fromUtf8(line));
            if (m.hasMatch()) {
                EXPECT_TRUE(ids.contains(m.captured(1).toInt())) << form.toStdString() << ": " << line.toStdString();
            }
        }
    }
}

TEST(Resources, ServerListsHoldThirteenActiveServers)
{
    QList<QStringList> lists;
    for (const char *name : {"SrvSNTP", "SrvTime"}) {
        const QByteArray text = resourceText(QLatin1String(name));
        EXPECT_EQ(text.count("\r\n"), text.count('\n')) << name << ": CR LF line ends";
        const QStringList headers = QString::fromUtf8(text).split("\r\n").filter(QRegularExpression("^\\["));
        EXPECT_EQ(headers.size(), 15) << name;  // "Common" and 14 numbered sections
        EXPECT_EQ(headers.count("[8]"), 2) << name;

        const IniFile ini = IniFile::parse(text);
        ASSERT_EQ(ini.intValue("Common", "Count", 0), 13) << name;
        QStringList servers;
        for (int i = 0; i < 13; ++i) {
            const QString s = QString::number(i);
            EXPECT_TRUE(ini.boolValue(s, "Active", false)) << name << " " << i;
            EXPECT_FALSE(ini.value(s, "Location").isEmpty()) << name << " " << i;
            servers << ini.value(s, "Address");
        }
        EXPECT_EQ(QSet<QString>(servers.begin(), servers.end()).size(), 13) << name;
        EXPECT_FALSE(servers.contains(QString())) << name;
        EXPECT_FALSE(ini.hasSection("13")) << name;
        lists << servers;
    }
    EXPECT_EQ(lists[0], lists[1]);
}
