// Date and time formatting in the Windows picture language (d, dd, ddd, dddd, M, MM,
// MMM, MMMM, y, yy, yyyy; h, hh, H, HH, m, mm, s, ss, t, tt; quoted text) over Qt's
// CLDR locale data, and the locale's own short and long date and time formats.
#pragma once

#include "platform/time/ZoneRecords.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quorvel::platform {

// The calendar fields of a wall-clock reading, as the picture formatting takes them.
SYSTEMTIME systemTimeOf(const QDateTime &wallClock);

// Appends a non-negative decimal number, left-filled with "0" to at least width digits.
void appendPaddedNumber(QString &out, long long value, int width);

class LocaleFormatter {
public:
    // The user's default locale: LC_ALL, then LC_TIME, then LANG, else "C".
    LocaleFormatter();
    explicit LocaleFormatter(const QLocale &locale);

    // A locale named like "de_DE" or "ru_RU.UTF-8"; nothing for a name Qt does not know.
    static std::optional<LocaleFormatter> forName(const QString &name);
    // LC_ALL, then LC_TIME, then LANG, else "C".
    static QLocale userDefaultLocale();
    // The locale of the user's messages: LC_ALL, then LC_MESSAGES, then LANG, else "C".
    static QLocale userMessagesLocale();

    const QLocale &locale() const { return m_locale; }

    // A date picture: day, month and year letters are fields; everything else is literal.
    // A full month name next to a day number is the genitive form where the locale has one.
    QString formatDate(const SYSTEMTIME &t, QStringView picture) const;
    // A time picture: hour, minute, second and AM/PM letters are fields.
    QString formatTime(const SYSTEMTIME &t, QStringView picture) const;

    // One field of a picture, such as ('M', 4) for "MMMM" (the genitive when asked for).
    void appendField(QString &out, const SYSTEMTIME &t, char16_t letter, int count, bool genitive = false) const;

    QString shortDate(const SYSTEMTIME &t) const;
    QString longDate(const SYSTEMTIME &t) const;
    QString shortTime(const SYSTEMTIME &t) const;  // without seconds
    QString longTime(const SYSTEMTIME &t) const;   // with seconds

private:
    enum class Mode { Date, Time };
    void append(QString &out, const SYSTEMTIME &t, QStringView picture, Mode mode) const;

    QLocale m_locale;
    QString m_shortDatePicture, m_longDatePicture, m_shortTimePicture, m_longTimePicture;
};

} // namespace quorvel::platform
