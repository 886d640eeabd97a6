// The calendar's event sources: iCalendar files and http(s) subscriptions, each with a name,
// a colour and whether its events mark holidays. Stored beside the calendar schema in a key
// of their own, which builds that know nothing of sources never read or rewrite.
#pragma once

#include "options/SettingsKeys.h"
#include "options/ZintOptions.h"

namespace quorvel::options {

inline const QString kEventSourcesKey = SettingsKey(QStringLiteral("CalendarSchema\\EventSources"));

class TEventSourceOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(QString SourceName MEMBER SourceName)
    Q_PROPERTY(QString Location MEMBER Location)
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(bool Holidays MEMBER Holidays)
    Q_PROPERTY(bool Enabled MEMBER Enabled)
public:
    Q_INVOKABLE TEventSourceOptions() = default;

    QString SourceName;
    QString Location;  // a file path, or an http:// or https:// address
    int Color = 0;     // ARGB
    bool Holidays = false;
    bool Enabled = true;

    bool IsSubscription() const;
    void SetDefaults() override;
};

class TEventSourcesOptions : public TZintOptionsList {
    Q_OBJECT
public:
    Q_INVOKABLE TEventSourcesOptions() { SetItemClass(&TEventSourceOptions::staticMetaObject); }
    TEventSourceOptions *Source(int index) const { return ItemAs<TEventSourceOptions>(index); }
};

} // namespace quorvel::options
