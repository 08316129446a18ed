#pragma once
// The smallest screen both programs are laid out for: 1366 by 768. A smaller one is asked
// about at start-up, and the main window starts smaller on it.

#include <QList>
#include <QRect>

namespace Qarvel {

constexpr int kLeastScreenWidth = 1366;
constexpr int kLeastScreenHeight = 768;

// Some screen's right edge reaches the width and some screen's bottom edge the height (one
// screen or two side by side).
bool ScreensLargeEnough(const QList<QRect>& screens);
// The same for the screens of this display.
bool ScreenLargeEnough();

} // namespace Qarvel
