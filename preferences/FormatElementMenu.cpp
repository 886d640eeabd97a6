// The format element menu: what each item inserts is fixed here; only the label is localised
// (a translation can never change an inserted element).
#include "preferences/FormatElementMenu.h"

#include "strings/Localization.h"

#include <QAction>
#include <QMenu>

#include <span>

namespace quorvel::preferences {

namespace {

// One row of the constant tables below. The name becomes the action's object name and the id picks
// its label, while the inserted text is passed on unchanged.
struct MenuEntry {
    const char *name;      // component name
    int labelId;
    const char *inserted;  // shown behind a tab, except for the samples and the blank
};

constexpr MenuEntry kTimeElements[] = {
    {"miShortTime", 13110, "%time"},        {"miLongTime", 13111, "%longtime"},
    {"miHour12", 13112, "h"},               {"miHour12Two", 13113, "hh"},
    {"miHour24", 13114, "H"},               {"miHour24Two", 13115, "HH"},
    {"miMinute", 13116, "m"},               {"miMinuteTwo", 13117, "mm"},
    {"miSecond", 13118, "s"},               {"miSecondTwo", 13119, "ss"},
    {"miAmPmLetter", 13120, "t"},           {"miAmPm", 13121, "tt"},
    {"miSwatch", 13122, "@"},               {"miSwatchLong", 13123, "@@"},
    {"miInternetDate", 13124, "@date"},     {"miInternetLongDate", 13125, "@longdate"},
    {"miZoneAbbreviation", 13126, "z"},     {"miZoneBias", 13127, "zz"},
    {"miZoneName", 13128, "ZZ"},
};
constexpr MenuEntry kDateElements[] = {
    {"miShortDate", 13130, "%date"},        {"miLongDate", 13131, "%longdate"},
    {"miDay", 13132, "d"},                  {"miDayTwo", 13133, "dd"},
    {"miWeekdayShort", 13134, "ddd"},       {"miWeekday", 13135, "dddd"},
    {"miMonth", 13136, "M"},                {"miMonthTwo", 13137, "MM"},
    {"miMonthShort", 13138, "MMM"},         {"miMonthLong", 13139, "MMMM"},
    {"miMonthGenitive", 13140, "MMMMM"},    {"miYearTwo", 13141, "yy"},
    {"miYearFour", 13142, "yyyy"},          {"miDayOfYear", 13143, "D"},
    {"miDayOfYearThree", 13144, "DDD"},     {"miWeek", 13145, "w"},
    {"miWeekTwo", 13146, "ww"},
};
constexpr MenuEntry kResourceElements[] = {
    {"miCpu", 13150, "%cpu"},               {"miMemoryLoad", 13151, "%mem"},
    {"miMemoryAvailable", 13152, "%mema"},  {"miMemoryTotal", 13153, "%memt"},
    {"miMainsPower", 13154, "%ac"},         {"miBattery", 13155, "%batt"},
    {"miBatteryTime", 13156, "%timebatt"},
};
// Unlike the samples, these show their inserted text behind the tab, since characters such as "~"
// or "|" are what the user will see in the format string.
constexpr MenuEntry kLiterals[] = {
    {"miSingleQuote", 13161, "%sq"},        {"miSeparator", 13162, "~"},
    {"miLineBreak", 13163, "|"},            {"miLiteralText", 13164, "'...'"},
};
// Captions are examples of the output, inserted texts the formats that give them.
constexpr MenuEntry kSamples[] = {
    {"miSample1", 13170, "ddd, d MMM yyyy"}, {"miSample2", 13171, "MMMM dd, yyyy"},
    {"miSample3", 13172, "d MMM %sq~yy (ddd)"}, {"miSample4", 13173, "dd/MM/yyyy"},
    {"miSample5", 13174, "MM-dd-yyyy"},      {"miSample6", 13175, "yy.MM.dd"},
    {"miSample7", 13176, "h.mm tt"},         {"miSample8", 13177, "HH'h'mm"},
    {"miSample9", 13178, "hh:mm:ss t"},
};

using Insert = std::function<void(const QString &)>;

// A menu item whose form-resource entry ("miShortTime.Label = 13110") sets only the label, so
// that the inserted text behind the tab stays what the code inserts.
class FormatElementAction : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString Label READ label WRITE setLabel)
public:
    FormatElementAction(const QString &inserted, bool showInserted, QObject *parent)
        : QAction(parent), m_inserted(inserted), m_showInserted(showInserted)
    {
    }
    QString label() const { return m_label; }
    // Rebuilds the whole item text from the label, so it can be called again with another label
    // without adding the insertion twice. With "hh" inserted, the text is the label, a tab and
    // "hh"; a menu shows what follows the tab in its right-hand column.
    void setLabel(const QString &label)
    {
        m_label = label;
        setText(m_showInserted ? label + QLatin1Char('\t') + m_inserted : label);
    }

private:
    QString m_label;
    QString m_inserted;
    bool m_showInserted;
};

void addEntry(QMenu &menu, const MenuEntry &entry, bool showInserted, const Insert &insert)
{
    const QString inserted = QString::fromLatin1(entry.inserted);
    // The menu owns the action, so the action goes away together with the menu.
    auto *action = new FormatElementAction(inserted, showInserted, &menu);
    action->setObjectName(QLatin1String(entry.name));
    action->setLabel(strings::GetLocalizedString(entry.labelId));
    // Both values are captured by copy. insert is a reference to the caller's function object,
    // which may be a temporary that is gone long before the user picks an item.
    QObject::connect(action, &QAction::triggered, &menu, [insert, inserted] { insert(inserted); });
    menu.addAction(action);
}

// Adds one named submenu and fills it in table order. showInserted holds for the whole submenu, so
// a table cannot mix items with and without the tab text.
void addSubmenu(QMenu &menu, const char *name, int captionId, std::span<const MenuEntry> entries, bool showInserted,
                const Insert &insert)
{
    QMenu *sub = menu.addMenu(strings::GetLocalizedString(captionId));
    sub->setObjectName(QLatin1String(name));
    for (const MenuEntry &entry : entries)
        addEntry(*sub, entry, showInserted, insert);
}

} // namespace

// Only ASCII letters and digits and four signs count. Blanks, quotes, colons and "~" itself do
// not, so they already end an element and need no separator.
bool isFormatElementChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'%' ||
           u == u'@' || u == u'_' || u == u'|';
}

// "hh" with "mm" gives "hh~mm", because "h" and "m" are both element characters. "hh:" with "mm"
// gives "hh:mm", and "hh~" with "mm" gives "hh~mm" without a second separator. The emptiness
// checks must come first, since back() and front() need at least one character.
QString appendFormatElement(const QString &format, const QString &inserted)
{
    if (!format.isEmpty() && !inserted.isEmpty() && isFormatElementChar(format.back()) &&
        isFormatElementChar(inserted.front()))
        return format + QLatin1Char('~') + inserted;
    return format + inserted;
}

// Adds to whatever the menu already holds; it does not clear it, so calling it twice would list
// everything twice.
void fillFormatElementMenu(QMenu &menu, const Insert &insert)
{
    addSubmenu(menu, "miTimeElements", 13101, kTimeElements, true, insert);
    addSubmenu(menu, "miDateElements", 13102, kDateElements, true, insert);
    addSubmenu(menu, "miResourceElements", 13103, kResourceElements, true, insert);
    menu.addSeparator();
    // The blank is added without its inserted text, as a space behind a tab would show nothing.
    addEntry(menu, {"miBlankSpace", 13160, " "}, false, insert);
    for (const MenuEntry &entry : kLiterals)
        addEntry(menu, entry, true, insert);
    menu.addSeparator();
    addSubmenu(menu, "miSampleFormats", 13104, kSamples, false, insert);
}

} // namespace quorvel::preferences

#include "FormatElementMenu.moc"
