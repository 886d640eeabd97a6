/*
 * Loads the pictures a skin file names and composes them into a clock showing a given time.
 * Loading first clears the earlier skin, then keeps each picture with any failure noted, so a skin
 * with missing pictures still counts as loaded. Drawing turns the time into three angles and
 * rotates each hand picture about its pivot onto the face's centre, on top of whatever
 * transformation the painter already has.
 */
#include "deskclock/AnalogClockDrawer.h"

#include "core/Instant.h"
#include "deskclock/SkinFile.h"
#include "platform/desktop/ImageFile.h"

#include <QPainter>
#include <cmath>

using namespace quorvel::core;

namespace quorvel::deskclock {

namespace {
// Ties to even, as the placement rules ask.
int roundHalfEven(double v) { return int(std::nearbyint(v)); }
} // namespace

HandAngles handAngles(int hour, int minute, int second)
{
    // The divisors are floating point, so nothing is truncated. At 15:30:20 the second hand is at
    // 120, the minute hand at 1820 / 3600 * 360 = 182, and the hour hand at 930 / 720 * 360 = 465,
    // one full turn plus 105. The hour hand leaves out the seconds and moves half a degree a
    // minute.
    return HandAngles{second / 60.0 * 360.0, (minute * 60 + second) / 3600.0 * 360.0,
                      (hour * 60 + minute) / 720.0 * 360.0};
}

std::unique_ptr<TAnalogClockDrawer> TAnalogClockDrawer::CreateFromSkin(const QString &fileName)
{
    // The drawer is returned even when the skin cannot be read, so callers check Loaded(), not the
    // pointer.
    auto drawer = std::make_unique<TAnalogClockDrawer>();
    drawer->LoadSkin(fileName);
    return drawer;
}

void TAnalogClockDrawer::Free()
{
    m_second = m_minute = m_hour = Hand{};
    m_face = m_unknown = QImage{};
    m_matrix.reset();
    m_loaded = false;
    m_error.clear();
    m_failed.clear();
    m_imageErrors.clear();
}

QImage TAnalogClockDrawer::LoadImage(const QString &fileName)
{
    // A picture the skin does not name is no failure and is not recorded.
    if (fileName.isEmpty())
        return {};
    QString error;
    QImage image = platform::loadImageFile(fileName, &error);
    if (image.isNull()) {
        // Both lists grow together, so the same index gives a file and its reason.
        m_failed.append(fileName);
        m_imageErrors.append(error);
    }
    return image;
}

bool TAnalogClockDrawer::LoadSkin(const QString &fileName)
{
    Free();
    m_skinFile = fileName;
    const platform::Result<SkinFile> skin = SkinFile::read(fileName);
    if (!skin) {
        m_error = skin.status().message;
        return false;
    }
    m_second = Hand{LoadImage(skin->secondHand), skin->secondHandDy};
    m_minute = Hand{LoadImage(skin->minuteHand), skin->minuteHandDy};
    m_hour = Hand{LoadImage(skin->hourHand), skin->hourHandDy};
    m_face = LoadImage(skin->face);
    m_unknown = LoadImage(skin->unknown);
    m_loaded = true;
    return true;
}

QString TAnalogClockDrawer::SkinProblem() const
{
    if (!m_loaded)
        return QStringLiteral("The clock skin \"%1\" cannot be read: %2").arg(m_skinFile, m_error);
    const QString errors = m_imageErrors.join(QStringLiteral("; "));
    if (m_face.isNull())
        return QStringLiteral("The clock skin \"%1\" has no face picture to draw on: %2")
            .arg(m_skinFile, errors.isEmpty() ? QStringLiteral("it names none") : errors);
    if (!errors.isEmpty())
        return QStringLiteral("The clock skin \"%1\" is incomplete: %2").arg(m_skinFile, errors);
    return {};
}

QSize TAnalogClockDrawer::GetClockSize() const
{
    if (!m_loaded || m_face.isNull())
        return QSize(-1, -1);
    return m_face.size();
}

void TAnalogClockDrawer::DrawHand(QPainter &g, const Hand &hand, double angle, const QTransform &base)
{
    if (hand.image.isNull())
        return;
    const int cx = m_face.width() / 2;
    const int cy = m_face.height() / 2;
    // Widths 7 and 8 both give 3: the middle column, or the left one of the middle two.
    const int px = (hand.image.width() + 1) / 2 - 1;  // ceiling(width / 2) - 1
    // In floating point: a skin may give any dy, and int arithmetic would overflow.
    const double py = double(hand.image.height()) - double(hand.dy);
    // Rotate about the pivot first, then move the pivot onto the dial's centre.
    m_matrix.reset();
    // Qt applies the last call to a point first: the pivot goes to the origin, the hand turns
    // there, and the other moves carry the pivot to (cx, cy) whatever the angle.
    m_matrix.translate(cx - px, cy - py);
    m_matrix.translate(px, py);
    m_matrix.rotate(angle);
    m_matrix.translate(-px, -py);
    g.setTransform(m_matrix * base);
    g.drawImage(0, 0, hand.image);
    g.setTransform(base);
}

void TAnalogClockDrawer::Draw(QPainter &g, LocalTime time)
{
    if (!m_loaded)
        return;
    // The caller's transformation is the origin the clock is drawn at.
    const QTransform base = g.transform();
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.setRenderHint(QPainter::Antialiasing);
    if (!m_face.isNull())
        g.drawImage(0, 0, m_face);
    if (time != kUnknownTime) {
        const SYSTEMTIME t = decodeInstant(time);
        const HandAngles a = handAngles(t.wHour, t.wMinute, t.wSecond);
        // The order is the stacking: the hour hand ends up on top.
        DrawHand(g, m_second, a.second, base);
        DrawHand(g, m_minute, a.minute, base);
        DrawHand(g, m_hour, a.hour, base);
    } else if (!m_unknown.isNull()) {
        // A picture larger than the face gets a negative offset and stays centred. Widths 101 and
        // 50 give 25.5, which rounds to 26.
        g.drawImage(roundHalfEven((m_face.width() - m_unknown.width()) / 2.0),
                    roundHalfEven((m_face.height() - m_unknown.height()) / 2.0), m_unknown);
    }
}

QImage TAnalogClockDrawer::Render(LocalTime time)
{
    const QSize size = GetClockSize();
    if (!size.isValid())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter g(&image);
    Draw(g, time);
    // The painter must let go of the image before it is returned.
    g.end();
    return image;
}

} // namespace quorvel::deskclock
