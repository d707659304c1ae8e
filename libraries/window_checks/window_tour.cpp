/*
 * Takes a program through its stops and hands each window that appears to a visitor. Tour starts a
 * timer before it calls a stop's `open`: a modal dialog is met by the timer while `open` is still
 * blocked, and another window is looked for once `open` has returned. Both ways lead through Look,
 * which checks the class, runs the stop's `prepare` and calls the visitor. WaitUntil counts its
 * timeouts in a global, which Tour compares around each stop to warn of the one that waited in
 * vain.
 */
#include "window_checks/window_tour.h"

#include "window_checks/dialog_classes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace window_checks {

void Settle()
{
    // Layouts post their requests, menus and views rebuild on zero timers: a
    // few rounds let each answer the one before.
    for (int round = 0; round < 8; ++round) {
        // Layout requests go first, for all receivers, so that the other events meet widgets in
        // their new places. With the limit of 20 ms a round, steady animation can't hold this up
        // for much longer than 8 * 20 = 160 ms.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

namespace {

// Waits are made on the GUI thread alone.
int g_WaitsRunOut = 0;

} // namespace

// `done` is asked again after the loop, so that a condition met by the last events before the
// deadline still counts. It therefore has to bear repeated calls and go on holding once it holds.
bool WaitUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(kLongestWaitMs);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (done())
        return true;
    ++g_WaitsRunOut;
    return false;
}

int WaitsRunOut()
{
    return g_WaitsRunOut;
}

std::string DynamicClassName(const QWidget& window)
{
    const char* mangled = typeid(window).name();
    int status = 0;
    // The demangler allocates the name with malloc, hence std::free. On failure it gives null and
    // a status other than 0, and the mangled name is returned in its place.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 ? name.get() : mangled;
}

namespace {

void CloseModal(const TourStop& stop, QWidget& window)
{
    if (stop.close) {
        stop.close(window);
        return;
    }
    // Rejecting ends a dialog's exec() with the result Rejected, so the `open` that runs it can
    // return.
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    else
        window.close();
}

// The stop's own set-up of the window, laid out again; false: nothing to look at.
bool Prepared(const TourStop& stop, QWidget& window)
{
    if (!stop.prepare)
        return true;
    if (!stop.prepare(window))
        return false;
    Settle();
    return true;
}

// Whether the window is of one of the classes or derives from it, namespaces aside.
bool Inherits(const QWidget& window, const std::vector<const char*>& classes)
{
    // A class without Q_OBJECT reports its base's name through the meta-object: a plain subclass
    // of QDialog says QDialog. The dynamic type adds its own name to the chain of base classes.
    std::vector<std::string> own = {UnqualifiedClassName(DynamicClassName(window))};
    for (const QMetaObject* meta = window.metaObject(); meta; meta = meta->superClass())
        own.push_back(UnqualifiedClassName(meta->className()));
    for (const char* name : classes)
        if (std::find(own.begin(), own.end(), UnqualifiedClassName(name)) != own.end())
            return true;
    return false;
}

using Missing = std::function<void(const QString& name)>;

// Leaves closing to the caller, whatever comes out. A window of the wrong class is reported as
// missing, while one that `prepare` turns down is passed over without a word.
void Look(const TourStop& stop, QWidget& window, const TourVisitor& visit, const Missing& missing)
{
    if (!stop.shows.empty() && !Inherits(window, stop.shows)) {
        qWarning("The tour's stop %s showed a %s.", qPrintable(stop.name), DynamicClassName(window).c_str());
        if (missing)
            missing(stop.name);
        return;
    }
    if (Prepared(stop, window))
        visit(stop.name, window);
}

} // namespace

TourStop ModalStop(const QString& name, std::vector<const char*> shows, std::function<void()> open)
{
    // The window function returns null rather than being unset: if no dialog comes up, Tour
    // reports the stop as missing and does not take the active window for it.
    return {name, std::move(open), [] { return static_cast<QWidget*>(nullptr); }, {}, {}, std::move(shows),
            {}};
}

TourStop ToolStop(const QString& name, std::vector<const char*> shows, std::function<void()> open,
                  std::function<QWidget*()> window)
{
    return {
        name, std::move(open), std::move(window), [](QWidget& tool) { tool.close(); }, {}, std::move(shows),
        {}};
}

TourStop FrameStop(QWidget& frame, const QString& name, std::function<void()> choose,
                   std::function<bool()> shown, std::function<void(QWidget&)> close)
{
    // Keeps a reference to the frame, which has to outlive the stop. `shown` is asked after
    // `choose` has run and the events have settled.
    return {name,
            std::move(choose),
            [&frame, shown = std::move(shown)] { return shown() ? &frame : nullptr; },
            std::move(close),
            {},
            {frame.metaObject()->className()},
            {}};
}

void Tour(const std::vector<TourStop>& stops, const TourVisitor& visit, const Missing& missing)
{
    for (const TourStop& stop : stops) {
        const int runOut = g_WaitsRunOut;
        // A scope guard, because the loop's body is left in several places.
        const auto tellRunOut = qScopeGuard([&stop, runOut] {
            if (g_WaitsRunOut != runOut)
                qWarning("The tour's stop %s waited out its wait.", qPrintable(stop.name));
        });
        // A modal dialog that `open` runs is met inside its own event loop.
        const QPointer<QWidget> before = QApplication::activeModalWidget();
        // Goes null when the dialog is deleted, so a later dialog at the same address is not taken
        // for the one already passed.
        QPointer<QWidget> passed;
        bool seen = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == before || modal == passed || !modal->isVisible())
                return;
            if (stop.through && !stop.shows.empty() && !Inherits(*modal, stop.shows)) {
                // Set before `through` runs, so that later ticks skip this dialog while it is
                // still the active one.
                passed = modal;
                // Outside this handler, so that the watch meets the window it opens.
                QTimer::singleShot(0, modal, [&stop, modal] { stop.through(*modal); });
                return;
            }
            // Stopped first: Settle and the visitor may run events, and another tick would look at
            // the same dialog again.
            watch.stop();
            seen = true;
            Settle();
            Look(stop, *modal, visit, missing);
            CloseModal(stop, *modal);
        });
        // Has to run before `open`, which may not return until the handler above has closed the
        // dialog.
        watch.start();
        stop.open();
        watch.stop();
        if (seen)
            continue;
        Settle();
        // A window-modal dialog opened without a loop of its own.
        if (QWidget* modal = QApplication::activeModalWidget();
            modal && modal != before && modal->isVisible()) {
            Look(stop, *modal, visit, missing);
            CloseModal(stop, *modal);
            Settle();
            continue;
        }
        QWidget* window = stop.window ? stop.window() : QApplication::activeWindow();
        if (!window || !window->isVisible()) {
            if (missing)
                missing(stop.name);
            continue;
        }
        Look(stop, *window, visit, missing);
        // Without a `close` the window stays open, unlike a modal dialog. This also runs when Look
        // found the wrong class.
        if (stop.close)
            stop.close(*window);
        Settle();
    }
}

// Works on its own copy of the set. Only the stops' names are stripped of namespaces, so those in
// `dialogs` have to come without.
std::set<std::string> DialogsNoStopShows(const std::vector<TourStop>& stops, std::set<std::string> dialogs)
{
    for (const TourStop& stop : stops)
        for (const char* shown : stop.shows)
            dialogs.erase(UnqualifiedClassName(shown));
    return dialogs;
}

} // namespace window_checks
