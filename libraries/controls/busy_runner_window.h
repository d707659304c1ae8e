#pragma once

#include "controls/window_input_hold.h"
#include "platform/busy_runner.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace controls {

// Runs long work on a worker behind the progress window, which keeps the
// program's windows disabled meanwhile and shows the steps the work counts. What Cancel does is the owner's
// choice: connecting a machine waits for the work to see the flag and end, opening a file hands control back
// at once and throws the late result away. Runs may overlap (tests named on a command line open together):
// each has its own progress window and Cancel, and the program's window takes input again only when none
// of them holds it any more.
class QtBusyRunner final : public orbisk::BusyRunner
{
public:
    enum class CancelAnswers
    {
        WhenTheWorkEnds,
        AtOnce
    };

    QtBusyRunner(QWidget* parent, QString title, CancelAnswers cancelAnswers);
    ~QtBusyRunner() override;

    void RunCounted(const std::string& text, CountedWork work, Done done, orbisk::BusyAtEnd atEnd) override;
    // Presses Cancel for every run still working: at the end of the program.
    void CancelAll();
    // Presses Cancel for the runs still working that the program's end may
    // cancel (orbisk::BusyAtEnd::Cancel); the others go on to their end.
    void CancelForProgramEnd();
    // Waits for every worker: at the end of the program, once no question can block them.
    void JoinAll();
    // A run has not ended yet: its work runs, or its end has not been handed
    // to its owner (GUI thread).
    bool IsBusy() const { return m_Running > 0; }

private:
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> cancel;
        std::shared_ptr<std::atomic<bool>> finished;
        orbisk::BusyAtEnd atEnd;
    };
    void JoinFinished();

    QPointer<QWidget> m_Parent;
    QString m_Title;
    CancelAnswers m_CancelAnswers;
    std::vector<Worker> m_Workers;
    int m_Running = 0;
    // The program's window held by each run whose owner waits for the work, by run.
    std::map<int, WindowInputHold> m_Holds;
    int m_NextRun = 0;
    // The runs' ends are delivered through it: those still on their way when
    // the runner goes are dropped with it, never handed to owners already gone.
    QObject m_Ends;
};

} // namespace controls
