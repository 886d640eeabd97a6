// Paints an analog clock from a skin: the face, then the second, minute and hour hands
// rotated about their pivots, or the "unknown" image when no time is known.
#pragma once

#include "time/Time.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QTransform>
#include <memory>

class QPainter;

namespace quorvel::deskclock {

using core::LocalTime;

// Hand angles in degrees, clockwise from 12; the hour hand runs up to 720 (two turns a day).
struct HandAngles {
    double second = 0;
    double minute = 0;
    double hour = 0;
};

// For a time of day (hour 0..23); milliseconds play no part, so hands move in whole seconds.
HandAngles handAngles(int hour, int minute, int second);

// The time the drawer reads as "unknown": day 0, as its interface has it.
inline constexpr LocalTime kUnknownTime{};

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

    // Paints at the painter's origin; kUnknownTime shows the "unknown" image.
    void Draw(QPainter &g, LocalTime time);
    // The clock alone on a transparent ARGB image of the face's size; null without a face.
    QImage Render(LocalTime time);

    bool Loaded() const { return m_loaded; }
    QString LastError() const { return m_error; }
    // The image files named by the skin that failed to load, and why each did (a message
    // naming the file), for messages.
    QStringList FailedImages() const { return m_failed; }
    QStringList ImageErrors() const { return m_imageErrors; }
    // What is wrong with the skin last loaded, for the user: it cannot be read, has no face
    // to draw on, or lacks some of its pictures (each named with why). Empty when sound.
    QString SkinProblem() const;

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
    QString m_skinFile;
    QString m_error;
    QStringList m_failed;
    QStringList m_imageErrors;
};

} // namespace quorvel::deskclock
