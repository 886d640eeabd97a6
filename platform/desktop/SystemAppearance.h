// System colours and fonts on the desktop: the application palette and Qt's system fonts
// stand in for the desktop's colour scheme and its caption and GUI fonts.
#pragma once

#include "platform/appearance/Appearance.h"

#include <QColor>

namespace quorvel::platform {

// The colour now; without a GUI application, the light scheme Qt starts with.
QColor systemColor(SystemColor color);

qint32 colorValue(const QColor &color);
QColor colorFromValue(qint32 argb);

// The provider backed by the QGuiApplication of this process (the headless values while
// there is none), installed by installDesktopPlatform().
const AppearanceProvider &desktopAppearance();

} // namespace quorvel::platform
