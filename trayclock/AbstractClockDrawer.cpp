#include "trayclock/AbstractClockDrawer.h"

#include "platform/ImageFile.h"

namespace quorvel {

bool TAbstractClockDrawer::LoadBackgroundImage(const QString &fileName)
{
    m_backgroundImage = platform::loadImageFile(fileName);
    return !m_backgroundImage.isNull();
}

QSize TAbstractClockDrawer::GetRequiredSize() const
{
    return m_ready ? QSize(m_requiredWidth, m_requiredHeight) : QSize(-1, -1);
}

void TAbstractClockDrawer::FreeResources()
{
    m_backgroundImage = QImage();
}

void TAbstractClockDrawer::ResetSizes()
{
    m_marginTop = m_marginBottom = m_marginLeft = m_marginRight = 0;
    m_requiredWidth = m_requiredHeight = 0;
}

} // namespace quorvel
