/*
 * Turns off shared-memory images through an environment variable set in the constructor; m_set
 * records whether the destructor has to remove it again.
 */
#include "platform/desktop/WindowImageTransfer.h"

#include <QByteArray>
#include <QtGlobal>

namespace quorvel::platform {

namespace {
constexpr char kNoSharedImages[] = "QT_XCB_NO_MITSHM";  // read by Qt's X11 platform plugin
}

CopiedWindowImages::CopiedWindowImages() : m_set(!qEnvironmentVariableIsSet(kNoSharedImages))
{
    if (m_set)
        qputenv(kNoSharedImages, QByteArrayLiteral("1"));
}

CopiedWindowImages::~CopiedWindowImages()
{
    if (m_set)
        qunsetenv(kNoSharedImages);
}

} // namespace quorvel::platform
