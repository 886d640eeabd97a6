/*
 * Composes clock texts of one or several lines. ShownItems picks the lines by mode and visibility,
 * each is formatted for its own zone or the computer's, and ComposeTextElement joins them. A
 * CpuUsageError passes through the Compose functions to their caller, while
 * FormatClockTextForDisplay turns it into text.
 */
#include "options/TextElementOptions.h"

#include "core/ClockText.h"
#include "core/TimeZones.h"
#include "platform/system/SystemFigures.h"

using namespace quorvel::core;

namespace quorvel::options {

void TTextItemOptions::SetDefaults()
{
    Visible = true;
    EnableTimeZone = false;
    TimeZoneName.clear();
    FormatString = QStringLiteral("%longdate");
}

void TTextElementOptions::SetDefaults()
{
    m_elementsMode = emSingleElement;
}

QList<const TTextItemOptions *> TTextElementOptions::ShownItems() const
{
    if (m_elementsMode != emMultipleElements)
        return {DefaultTextItem};
    QList<const TTextItemOptions *> items;
    if (DefaultTextItem->Visible)
        items.append(DefaultTextItem);
    // The pointers are the element's own items, not copies. With nothing visible the result is
    // empty, and so is the composed text.
    for (int i = 0; i < TextItems->Count(); ++i)
        if (const TTextItemOptions *item = TextItems->Item(i); item && item->Visible)
            items.append(item);
    return items;
}

QString FormatClockTextForZoneKey(const QString &format, bool enableTimeZone, const QString &zoneKey,
                                  UtcTime utcInstant, ClockTextEngine *engine)
{
    ClockTextEngine &e = engine ? *engine : defaultClockTextEngine();
    if (enableTimeZone && !zoneKey.isEmpty()) {
        // Index 0 is a valid zone; only a negative result means an unknown key, which falls
        // through to the local format below.
        if (const int zone = FindZoneByKeyName(zoneKey); zone >= 0) {
            const ZoneInfo info = ZoneAt(zone);
            return e.format(format, info.rules, info.keyName, utcInstant);
        }
    }
    return e.formatLocal(format, utcInstant);
}

QString FormatClockTextForDisplay(const QString &format, bool enableTimeZone, const QString &zoneKey,
                                  UtcTime utcInstant, ClockTextEngine *engine)
{
    try {
        return FormatClockTextForZoneKey(format, enableTimeZone, zoneKey, utcInstant, engine);
    } catch (const platform::CpuUsageError &e) {
        // The message replaces the whole text, not just the part that failed.
        return QString::fromLocal8Bit(e.what());
    }
}

QString ComposeTextItem(const TTextItemOptions &textItem, UtcTime utcInstant)
{
    return FormatClockTextForZoneKey(textItem.FormatString, textItem.EnableTimeZone, textItem.TimeZoneName, utcInstant);
}

QString ComposeTextElement(const TTextElementOptions &textElement, UtcTime utcInstant)
{
    QString text;
    for (const TTextItemOptions *item : textElement.ShownItems()) {
        const QString line = ComposeTextItem(*item, utcInstant);
        // Tests the text so far, not the position: lines "", "A", "", "B" give "A", two breaks,
        // then "B".
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += line;
    }
    return text;
}

QString ComposeTextElement(const TTextElementOptions &textElement)
{
    // The clock is read once, so all lines show the same instant.
    return ComposeTextElement(textElement, currentUtcTime());
}

} // namespace quorvel::options
