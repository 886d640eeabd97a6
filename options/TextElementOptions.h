// Text elements: the tooltip, the copy-to-clipboard text and the desktop clock captions,
// each one or several formatted lines.
#pragma once

#include "time/Time.h"

namespace quorvel::core {
class ClockTextEngine;
}
#include "options/TrayClockOptions.h"

namespace quorvel::options {

// One line of a text element.
class TTextItemOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(bool Visible MEMBER Visible NOTIFY Edited)
    Q_PROPERTY(bool EnableTimeZone MEMBER EnableTimeZone NOTIFY Edited)
    Q_PROPERTY(QString TimeZoneName MEMBER TimeZoneName NOTIFY Edited)
    Q_PROPERTY(QString FormatString MEMBER FormatString NOTIFY Edited)
public:
    Q_INVOKABLE TTextItemOptions() { ChangedOnEdit(this); }

    bool Visible = true;
    bool EnableTimeZone = false;
    QString TimeZoneName;
    QString FormatString;

    void SetDefaults() override;

Q_SIGNALS:
    void Edited();
};

class TTextItemsOptions : public TZintOptionsList {
    Q_OBJECT
public:
    Q_INVOKABLE TTextItemsOptions() { SetItemClass(&TTextItemOptions::staticMetaObject); }
    TTextItemOptions *Item(int index) const { return ItemAs<TTextItemOptions>(index); }
};

class TTextElementOptions : public TZintOptions {
    Q_OBJECT
    // The one setter that only stores: switching the mode alone does not notify.
    Q_PROPERTY(TElementsMode ElementsMode READ ElementsMode WRITE SetElementsMode)
    Q_PROPERTY(TTextItemOptions *DefaultTextItem MEMBER DefaultTextItem NOTIFY Edited)
    Q_PROPERTY(TTextItemsOptions *TextItems MEMBER TextItems NOTIFY Edited)
public:
    enum TElementsMode : int { emSingleElement, emMultipleElements };
    Q_ENUM(TElementsMode)

    Q_INVOKABLE TTextElementOptions() { ChangedOnEdit(this); }

    TElementsMode ElementsMode() const { return m_elementsMode; }
    void SetElementsMode(TElementsMode mode) { m_elementsMode = mode; }

    TTextItemOptions *DefaultTextItem = nullptr;
    TTextItemsOptions *TextItems = nullptr;

    // The items shown: in emMultipleElements the default item when visible, then the
    // visible list items in order; otherwise the default item alone, visible or not.
    QList<const TTextItemOptions *> ShownItems() const;

    void SetDefaults() override;

Q_SIGNALS:
    void Edited();

private:
    TElementsMode m_elementsMode = emSingleElement;
};

class TTextElementSchema : public TOptionsSchema {
    Q_OBJECT
public:
    Q_INVOKABLE TTextElementSchema() : TOptionsSchema(&TTextElementOptions::staticMetaObject) {}
};

// A clock text at a UTC instant for a zone key when enableTimeZone is set and the
// catalogue knows the key, else for the computer's own zone. Throws
// platform::CpuUsageError as the clock text engine does. Without an engine, the
// process-wide one.
QString FormatClockTextForZoneKey(const QString &format, bool enableTimeZone, const QString &zoneKey,
                                  core::UtcTime utcInstant, core::ClockTextEngine *engine = nullptr);

// The same for painting, where no exception may escape: an error of the processor
// sampler becomes its message in place of the text.
QString FormatClockTextForDisplay(const QString &format, bool enableTimeZone, const QString &zoneKey,
                                  core::UtcTime utcInstant, core::ClockTextEngine *engine = nullptr);

// The item's text at a UTC instant: for its zone when EnableTimeZone is set and the
// catalogue knows TimeZoneName, else for the computer's own zone. Throws
// platform::CpuUsageError as the clock text engine does.
QString ComposeTextItem(const TTextItemOptions &textItem, core::UtcTime utcInstant);

// The element's shown items at one instant, joined by CR LF (no break before the first
// text that is not empty). Without an instant: now.
QString ComposeTextElement(const TTextElementOptions &textElement, core::UtcTime utcInstant);
QString ComposeTextElement(const TTextElementOptions &textElement);

} // namespace quorvel::options
