// The analysis program as first_open_bench starts it: the program's own
// start (quenmark::QuenmarkMain, as its main() calls it) with a watcher that
// writes each step of its first open to its standard output as
// "STEP NANOSECONDS" on the system's monotonic clock, and ends the process
// once the first data graph is drawn. The steps:
//   main               main() entered: the libraries loaded and initialised
//   application        the application object made, its platform loaded
//   window shown       the profile read, the main window made and shown;
//                      the command line's open begins right after
//   window drawn       the main window's first paint done
//   test window made   the open done (the data table read), its window made
//   graph drawn        the Data tab's first graph painted

#include "quenmark/ui/quenmark_main.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace {

void Mark(const char* step)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%s %lld\n", step, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}

bool WithinDataGraph(const QObject* object)
{
    for (; object != nullptr; object = object->parent())
        if (object->inherits("quenmark::TestDataGraph"))
            return true;
    return false;
}

// Watches every object's events for the steps; each is written once.
class StepWatcher final : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type first: the watcher sees every event of the program.
        switch (event->type()) {
        case QEvent::Show:
            if (!m_WindowShown && watched->inherits("quenmark::CMainFrame")) {
                m_WindowShown = true;
                Mark("window shown");
            }
            break;
        case QEvent::Polish:
            if (!m_TestWindowMade && watched->inherits("quenmark::TestDataGraph")) {
                m_TestWindowMade = true;
                Mark("test window made");
            }
            break;
        case QEvent::Paint:
            // Each marked once its paint is done and on its way to the screen.
            if (!m_WindowDrawn && watched->inherits("quenmark::CMainFrame")) {
                m_WindowDrawn = true;
                QTimer::singleShot(0, [] { Mark("window drawn"); });
            } else if (!m_GraphDrawn && watched->inherits("quenmark::CChartCtrlV2") &&
                       WithinDataGraph(watched)) {
                m_GraphDrawn = true;
                QTimer::singleShot(0, [] {
                    Mark("graph drawn");
                    _exit(0);
                });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_WindowShown = false;
    bool m_WindowDrawn = false;
    bool m_TestWindowMade = false;
    bool m_GraphDrawn = false;
};

void WatchSteps()
{
    Mark("application");
    QCoreApplication::instance()->installEventFilter(new StepWatcher);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchSteps)

int main(int argc, char** argv)
{
    Mark("main");
    return quenmark::QuenmarkMain(argc, argv);
}
