// Work a window does each time it becomes the active window: when it is first shown and whenever
// a dialog opened from it closes and hands the activation back (a list read again for its person,
// with its first row current). The work is the window's; this only says when.
#pragma once

#include <functional>

class QWidget;

namespace forms {

// Runs `work` on `window`'s show and on every activation, until the window is gone.
void onActivation(QWidget* window, std::function<void()> work);

} // namespace forms
