// The calendar's event sources: iCalendar files and http(s) subscriptions, each with a name,
// a colour and whether its events mark holidays. Stored in a subkey of the calendar window's
// options, a plain object that builds knowing nothing of sources load and save without
// touching it (a schema's key must hold only the schema).
#pragma once

#include "options/SettingsKeys.h"
#include "options/ZintOptions.h"

namespace quorvel::options {

inline const QString kEventSourcesKey = SettingsKey(QStringLiteral("CalendarWindow\\EventSources"));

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
