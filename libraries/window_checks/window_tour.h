#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace window_checks {

// One window of a program as a person reaches it.
struct TourStop
{
    QString name; // a file name's stem: letters, digits, '-' and '_'
    // Brings the window up as a person would (a click, a tab, a command); it
    // may run a modal dialog, which the tour looks at inside its own loop.
    std::function<void()> open;
    // The window to look at once `open` has returned; unset: the active window.
    std::function<QWidget*()> window;
    // Puts back what `open` did; unset: a modal dialog is rejected, any other
    // window is left as it is.
    std::function<void(QWidget&)> close;
    // Sets the window up as the stop shows it (a page chosen) before it is
    // looked at; false when the window has nothing for this stop, which is
    // then passed over. Unset: the window as it opened.
    std::function<bool(QWidget&)> prepare;
};

// What the tour does with each window: shoots it, audits it.
using TourVisitor = std::function<void(const QString& name, QWidget& window)>;

// Opens each stop in turn, lets its window lay itself out, hands it to `visit`
// and closes it again. A stop whose window does not appear is handed on as
// `missing` (its name) and the tour goes on.
void Tour(const std::vector<TourStop>& stops, const TourVisitor& visit,
          const std::function<void(const QString& name)>& missing = {});

// Runs the pending events until the windows stop asking for layout and paint.
void Settle();

} // namespace window_checks
