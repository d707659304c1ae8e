#include "window_checks/window_tour.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace window_checks {

void Settle()
{
    // Layouts post their requests, menus and views rebuild on zero timers: a
    // few rounds let each answer the one before.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

namespace {

void CloseModal(const TourStop& stop, QWidget& window)
{
    if (stop.close) {
        stop.close(window);
        return;
    }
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

} // namespace

void Tour(const std::vector<TourStop>& stops, const TourVisitor& visit,
          const std::function<void(const QString& name)>& missing)
{
    for (const TourStop& stop : stops) {
        // A modal dialog that `open` runs is met inside its own event loop.
        const QPointer<QWidget> before = QApplication::activeModalWidget();
        bool seen = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == before || !modal->isVisible())
                return;
            watch.stop();
            seen = true;
            Settle();
            if (Prepared(stop, *modal))
                visit(stop.name, *modal);
            CloseModal(stop, *modal);
        });
        watch.start();
        stop.open();
        watch.stop();
        if (seen)
            continue;
        Settle();
        // A window-modal dialog opened without a loop of its own.
        if (QWidget* modal = QApplication::activeModalWidget();
            modal && modal != before && modal->isVisible()) {
            if (Prepared(stop, *modal))
                visit(stop.name, *modal);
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
        if (Prepared(stop, *window))
            visit(stop.name, *window);
        if (stop.close)
            stop.close(*window);
        Settle();
    }
}

} // namespace window_checks
