// Paints an analog clock from a skin: the face, then the second, minute and hour hands
// rotated about their pivots, or the "unknown" image when no time is known.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QTransform>
#include <memory>

class QDateTime;
class QPainter;

namespace quorvel {

// A time of day decoded from an instant; milliseconds are dropped, so hands move in
// whole seconds.
struct TimeOfDay {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
};

// Hand angles in degrees, clockwise from 12; the hour hand runs up to 720 (two turns a day).
struct HandAngles {
    double second = 0;
    double minute = 0;
    double hour = 0;
};

// An instant is days since 1899-12-30 with the time of day as the fraction.
TimeOfDay decodeTimeOfDay(double instant);
double instantFromLocal(const QDateTime &local);
HandAngles handAngles(const TimeOfDay &t);

class TAnalogClockDrawer {
public:
    TAnalogClockDrawer() = default;
    static std::unique_ptr<TAnalogClockDrawer> CreateFromSkin(const QString &fileName);

    // Frees what was loaded and loads the skin. Images that fail to load stay null and
    // are skipped when drawing. False (and nothing loaded) when the skin file itself cannot
    // be read; the reason is then in LastError().
    bool LoadSkin(const QString &fileName);

    // The face's size; (-1, -1) when nothing is loaded or the face failed to load.
    QSize GetClockSize() const;

    // Paints at the painter's origin. time is a local instant; 0 means "unknown".
    void Draw(QPainter &g, double time);
    // The clock alone on a transparent ARGB image of the face's size; null without a face.
    QImage Render(double time);

    bool Loaded() const { return m_loaded; }
    QString LastError() const { return m_error; }
    // The image files named by the skin that failed to load, for messages.
    QStringList FailedImages() const { return m_failed; }

private:
    struct Hand {
        QImage image;
        int dy = 0;
    };
    void Free();
    void DrawHand(QPainter &g, const Hand &hand, double angle, const QTransform &base);
    QImage LoadImage(const QString &fileName);

    Hand m_second;
    Hand m_minute;
    Hand m_hour;
    QImage m_face;
    QImage m_unknown;
    QTransform m_matrix;  // reused for every hand
    bool m_loaded = false;
    QString m_error;
    QStringList m_failed;
};

} // namespace quorvel
