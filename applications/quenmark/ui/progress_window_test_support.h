/*
 * Lets a test find the progress window on screen: searches the application's top-level widgets for
 * a visible CProgressWnd not yet destroyed, null if none.
 */
#pragma once

#include "controls/progress_wnd.h"

#include <QApplication>
#include <QWidget>

namespace quenmark::test {

// The progress window shown, if any.
inline controls::CProgressWnd* ShownProgressWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<controls::CProgressWnd*>(widget);
            progress && !progress->IsDestroyed() && progress->isVisible())
            return progress;
    return nullptr;
}

} // namespace quenmark::test
