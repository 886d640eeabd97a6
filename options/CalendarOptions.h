// The calendar's option classes: the look of one month block (font and eight coloured
// elements), which months a page shows, the calendar window's own state, and the preset
// container stored under "CalendarSchema".
#pragma once

#include "options/SettingsKeys.h"
#include "options/ZintOptions.h"

namespace quorvel::options {

// Registry keys below HKEY_CURRENT_USER.
inline const QString kCalendarSchemaKey = SettingsKey(QStringLiteral("CalendarSchema"));
inline const QString kCalendarWindowKey = SettingsKey(QStringLiteral("CalendarWindow"));

// Colours are ARGB (0xAARRGGBB), as everywhere in the settings.
class TMonthCalFontOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(QString TypefaceName MEMBER TypefaceName)
    Q_PROPERTY(ushort FontSize MEMBER FontSize)
    Q_PROPERTY(bool Bold MEMBER Bold)
    Q_PROPERTY(bool Italic MEMBER Italic)
public:
    Q_INVOKABLE TMonthCalFontOptions() = default;

    QString TypefaceName;
    ushort FontSize = 0;  // points
    bool Bold = false;
    bool Italic = false;

    void SetDefaults() override;  // the system's GUI font
};

class TMonthCalElementOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(bool Visible MEMBER Visible)
public:
    Q_INVOKABLE TMonthCalElementOptions() = default;

    int Color = 0;  // ARGB
    bool Visible = false;

    void SetDefaults() override;  // button text colour, visible
};

class TMonthCalOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(quorvel::options::TMonthCalFontOptions *Font MEMBER Font)
    Q_PROPERTY(quorvel::options::TMonthCalElementOptions *CaptionElement MEMBER CaptionElement)
    Q_PROPERTY(quorvel::options::TMonthCalElementOptions *BaseElements MEMBER BaseElements)
    Q_PROPERTY(quorvel::options::TMonthCalElementOptions *HighlightElements MEMBER HighlightElements)
    Q_PROPERTY(quorvel::options::TMonthCalElementOptions *LastMonthElements MEMBER LastMonthElements)
    Q_PROPERTY(quorvel::options::TMonthCalElementOptions *TodayElement MEMBER TodayElement)
    Q_PROPERTY(quorvel::options::TMonthCalElementOptions *WeekNumberElements MEMBER WeekNumberElements)
    Q_PROPERTY(quorvel::options::TMonthCalElementOptions *DayNameElements MEMBER DayNameElements)
    Q_PROPERTY(quorvel::options::TMonthCalElementOptions *BackgroundElement MEMBER BackgroundElement)
    Q_PROPERTY(bool MarkToday MEMBER MarkToday)
    Q_PROPERTY(TMonthCalWeeksLayout WeeksLayout MEMBER WeeksLayout)
    Q_PROPERTY(quorvel::options::TMonthCalOptions::TDaysOfTheWeek HighlightedDays MEMBER HighlightedDays)
    Q_PROPERTY(TDayOfTheWeek WeekStartsOn MEMBER WeekStartsOn)
    Q_PROPERTY(bool ColorsFromTheme MEMBER ColorsFromTheme)
public:
    enum TDayOfTheWeek { dowMonday, dowTuesday, dowWednesday, dowThursday, dowFriday, dowSaturday, dowSunday };
    Q_ENUM(TDayOfTheWeek)
    // Members of the set: the bit of each day's ordinal.
    enum TDayOfTheWeekBit {
        dbMonday = 1 << dowMonday, dbTuesday = 1 << dowTuesday, dbWednesday = 1 << dowWednesday,
        dbThursday = 1 << dowThursday, dbFriday = 1 << dowFriday, dbSaturday = 1 << dowSaturday,
        dbSunday = 1 << dowSunday,
    };
    Q_DECLARE_FLAGS(TDaysOfTheWeek, TDayOfTheWeekBit)
    Q_FLAG(TDaysOfTheWeek)
    enum TMonthCalWeeksLayout { wlHorizontal, wlVertical };
    Q_ENUM(TMonthCalWeeksLayout)

    Q_INVOKABLE TMonthCalOptions() = default;

    TMonthCalFontOptions *Font = nullptr;
    TMonthCalElementOptions *CaptionElement = nullptr;
    TMonthCalElementOptions *BaseElements = nullptr;
    TMonthCalElementOptions *HighlightElements = nullptr;
    TMonthCalElementOptions *LastMonthElements = nullptr;
    TMonthCalElementOptions *TodayElement = nullptr;
    TMonthCalElementOptions *WeekNumberElements = nullptr;
    TMonthCalElementOptions *DayNameElements = nullptr;
    TMonthCalElementOptions *BackgroundElement = nullptr;
    bool MarkToday = false;
    TMonthCalWeeksLayout WeeksLayout = wlHorizontal;
    TDaysOfTheWeek HighlightedDays;
    TDayOfTheWeek WeekStartsOn = dowMonday;
    // The element colours come from the desktop theme, readable on it, and the stored ones
    // wait; on for a new store, off for blocks an earlier build stored (their colours stand).
    bool ColorsFromTheme = true;

    // Whether an ISO weekday (1 = Monday ... 7 = Sunday) is in HighlightedDays.
    bool IsHighlighted(int isoWeekday) const { return HighlightedDays.testFlag(TDayOfTheWeekBit(1 << (isoWeekday - 1))); }

    void SetDefaults() override;
    LoadResult LoadFromRegistry(HKEY rootKey, const QString &key, bool notify) override;
};

class TCalendarOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(quorvel::options::TMonthCalOptions *MonthCalendar MEMBER MonthCalendar)
    Q_PROPERTY(TMonthsInCalOptions MonthsInCal MEMBER MonthsInCal)
    Q_PROPERTY(uchar MonthsBefore MEMBER MonthsBefore)
    Q_PROPERTY(uchar MonthsAfter MEMBER MonthsAfter)
    Q_PROPERTY(ushort MonthsInDisplayRow MEMBER MonthsInDisplayRow)
public:
    enum TMonthsInCalOptions { micSingleMonth, micQuarter, micHalfYear, micYear, micCustom };
    Q_ENUM(TMonthsInCalOptions)

    Q_INVOKABLE TCalendarOptions() = default;

    TMonthCalOptions *MonthCalendar = nullptr;
    TMonthsInCalOptions MonthsInCal = micCustom;
    uchar MonthsBefore = 0;
    uchar MonthsAfter = 0;
    ushort MonthsInDisplayRow = 0;

    void SetDefaults() override;
};

class TCalendarWindowOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(ushort LastYear MEMBER LastYear)
    Q_PROPERTY(ushort LastMonth MEMBER LastMonth)
    Q_PROPERTY(int LastX MEMBER LastX)
    Q_PROPERTY(int LastY MEMBER LastY)
    Q_PROPERTY(bool StayOnTop MEMBER StayOnTop)
    Q_PROPERTY(bool RememberWindowPosition READ RememberWindowPosition WRITE SetRememberWindowPosition)
    Q_PROPERTY(bool RememberSelectedMonth READ RememberSelectedMonth WRITE SetRememberSelectedMonth)
    Q_PROPERTY(bool CloseWhenNotActive MEMBER CloseWhenNotActive)
public:
    static constexpr int kNoPosition = 2147483647;

    Q_INVOKABLE TCalendarWindowOptions() = default;

    ushort LastYear = 0;   // 0 = none
    ushort LastMonth = 0;  // 1..12, 0 = none
    int LastX = kNoPosition;
    int LastY = kNoPosition;
    bool StayOnTop = false;
    bool CloseWhenNotActive = false;

    bool RememberWindowPosition() const { return m_rememberWindowPosition; }
    // Storing false forgets the position (loading writes through here too).
    void SetRememberWindowPosition(bool value);
    bool RememberSelectedMonth() const { return m_rememberSelectedMonth; }
    // Storing false forgets the month.
    void SetRememberSelectedMonth(bool value);

    void SetDefaults() override;

private:
    bool m_rememberWindowPosition = false;
    bool m_rememberSelectedMonth = false;
};

class TCalendarSchema : public TOptionsSchema {
    Q_OBJECT
public:
    Q_INVOKABLE TCalendarSchema() : TOptionsSchema(&TCalendarOptions::staticMetaObject) {}
};

} // namespace quorvel::options

Q_DECLARE_OPERATORS_FOR_FLAGS(quorvel::options::TMonthCalOptions::TDaysOfTheWeek)
