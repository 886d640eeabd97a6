// Posting to the windows of other programs by their class: the running instance, the
// loader and the earlier product.
#pragma once

#include "platform/desktop/WinTypes.h"

#include <QString>

namespace quorvel::shell {

inline const QString kLoaderWindowClass = QStringLiteral("QuorvelLoader");
inline const QString kLoaderMutexName = QStringLiteral("QuorvelLoaderMutex");
inline const QString kInstanceMutexName = QStringLiteral("QuorvelMutex");
inline const QString kEarlierMainWindowClass = QStringLiteral("TMoretta2MainDlg");

// Posts the message (wParam = lParam = 0) to the first top-level window of that class;
// false when there is none.
bool PostToWindowClass(const QString &className, platform::UINT message);
bool PostToLoader(platform::UINT message);

} // namespace quorvel::shell
