#pragma once

#include <QString>

#include <functional>
#include <set>
#include <string>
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
    // The classes of window the stop may show (its dialog class, one for each
    // kind of machine where they differ, or the main window's), namespaces
    // aside; a window of another class counts as not appeared. Empty: any.
    std::vector<const char*> shows;
    // A modal dialog of another class than `shows` met on the way to the
    // stop's window: a dialog the stop's window opens from, which this opens
    // it from and closes again, or a busy window, which this leaves to close
    // by itself. Unset: such a dialog is the stop's window, of the wrong class.
    std::function<void(QWidget&)> through;
};

// A stop whose command runs a modal dialog: the tour meets it in the
// dialog's own loop and rejects it.
TourStop ModalStop(const QString& name, std::vector<const char*> shows, std::function<void()> open);

// A stop that opens a tool window beside the program's main window and
// closes it again.
TourStop ToolStop(const QString& name, std::vector<const char*> shows, std::function<void()> open,
                  std::function<QWidget*()> window);

// A stop on the always-visible main window with something chosen in it (a
// tab, a page, a panel). The main window is there whatever `choose` did, so
// the stop is reached only while `shown` says the choice is what it shows.
TourStop FrameStop(QWidget& frame, const QString& name, std::function<void()> choose,
                   std::function<bool()> shown, std::function<void(QWidget&)> close = {});

// What the tour does with each window: shoots it, audits it.
using TourVisitor = std::function<void(const QString& name, QWidget& window)>;

// Opens each stop in turn, lets its window lay itself out, hands it to `visit`
// and closes it again. A stop whose window does not appear, or is not of the
// class it shows, is handed on as `missing` (its name) and the tour goes on.
void Tour(const std::vector<TourStop>& stops, const TourVisitor& visit,
          const std::function<void(const QString& name)>& missing = {});

// The window's own class, namespaces included, which a dialog without a
// meta-object of its own (a variant of a base dialog) does not tell through
// its meta-object.
std::string DynamicClassName(const QWidget& window);

// The dialog classes of `dialogs` that no stop shows, namespaces aside.
std::set<std::string> DialogsNoStopShows(const std::vector<TourStop>& stops, std::set<std::string> dialogs);

// The longest a window or a worker behind it is waited for.
constexpr int kLongestWaitMs = 30000;

// Runs the events until `done` holds or kLongestWaitMs have passed; whether
// `done` holds.
bool WaitUntil(const std::function<bool()>& done);
// How many waits of WaitUntil have run out so far: a tour that met one
// waited for a window or a worker that never came.
int WaitsRunOut();

// Runs the pending events until the windows stop asking for layout and paint.
void Settle();

} // namespace window_checks
