// The base of the clock drawers: readiness, margins, the required size and the decoded
// background picture.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QPainter;

namespace quorvel {

class TAbstractClockDrawer {
public:
    virtual ~TAbstractClockDrawer() = default;
    TAbstractClockDrawer(const TAbstractClockDrawer &) = delete;
    TAbstractClockDrawer &operator=(const TAbstractClockDrawer &) = delete;

    // Frees any previous picture and decodes the file. False, and no picture, when the file
    // cannot be decoded (a normal outcome: picture backgrounds then paint nothing).
    bool LoadBackgroundImage(const QString &fileName);
    const QImage &BackgroundImage() const { return m_backgroundImage; }
    bool HasBackgroundImage() const { return !m_backgroundImage.isNull(); }

    // The size fixed by the last successful prepare; (-1, -1) when not ready.
    QSize GetRequiredSize() const;
    bool Ready() const { return m_ready; }

    // Paints into the rectangle at (x, y) of at least the given size; false when not ready.
    virtual bool Draw(QPainter &g, int x, int y, int width, int height) = 0;

protected:
    TAbstractClockDrawer() = default;
    // Releases the owned drawing objects (the picture here; derived drawers add theirs).
    virtual void FreeResources();
    // Margins and the required size back to 0.
    virtual void ResetSizes();

    bool m_ready = false;
    int m_marginTop = 0;
    int m_marginBottom = 0;
    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_requiredWidth = 0;
    int m_requiredHeight = 0;

private:
    QImage m_backgroundImage;
};

} // namespace quorvel
