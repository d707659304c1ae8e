/*
 * Replaces the stage view, the document views and the application windows in tests by objects that
 * note what was asked of them. Answers come from public fields that a test sets beforehand; what
 * happened is read from the lists and counters afterwards. RecordingWindows owns the
 * RecordingViews and the busy runner it hands out, while the stage belongs to the test. Log texts,
 * readouts and queued GUI work are guarded by a mutex and may come from other threads; the
 * remaining records have no lock and need a single thread at a time.
 */
#pragma once

#include "brascot/core/app_windows.h"
#include "brascot/core/document_views.h"
#include "platform/busy_runner.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace brascot {

// A stage view that answers ApplySequence as told and records the checks
// and run states it was given.
class RecordingStage final : public StageSequence
{
public:
    // The flag is noted whatever m_Answer holds, so the size of m_Validated is the number of calls
    // and its order is theirs.
    int ApplySequence(bool validate) override
    {
        m_Validated.push_back(validate);
        return m_Answer;
    }
    // Counted apart from ApplySequence, so a test can tell which of the two ways was taken.
    void ApplySequenceQuietly() override { ++m_QuietApplies; }
    int ReadSpecifiedSize() override { return 1; }
    void CopySelectedSets(std::vector<orbisk::ProtocolSet>&) override {}
    void CutSelectedSets(std::vector<orbisk::ProtocolSet>&) override {}
    void PasteSets(const std::vector<orbisk::ProtocolSet>&) override {}
    void StopProgressTimer() override {}
    void RefreshSignConvention() override { ++m_SignRefreshes; }
    void RefreshStiffnessCheck() override {}
    void RefreshSetPoint() override {}
    void ShowProgress(const std::string&) override {}
    void SetRunState(bool running) override { m_RunStates.push_back(running); }
    void ShowRepeatsForController() override {}
    void ReloadSets() override {}

    int m_Answer = 1;
    int m_SignRefreshes = 0;
    int m_QuietApplies = 0;
    std::vector<bool> m_Validated;
    std::vector<bool> m_RunStates;
};

// Test doubles of the windows: every request is recorded, views "open" for
// every template, and long work runs at once.
class RecordingViews final : public DocumentViews
{
public:
    // The document pointer serves as an identity only and is not dereferenced here, so an entry
    // may outlast its document.
    struct Opened
    {
        const CBrascotDoc* document;
        int index;
        int chartNumber;
    };

    // Each call adds an entry, also for an index that is already open, so OpenedIndices can hold
    // the same index twice. The chart settings are not recorded.
    bool OpenView(CBrascotDoc& document, int index, const orbisk::ChartSettings*, int chartNumber) override
    {
        m_Opened.push_back({&document, index, chartNumber});
        return true;
    }
    void CloseViews(CBrascotDoc& document) override { m_Closed.push_back(&document); }
    // A close outweighs any opening, whatever their order: after CloseViews a document has no view
    // for the rest of the recording, even if OpenView is called for it again.
    bool HasView(CBrascotDoc& document, int index) override
    {
        if (std::find(m_Closed.begin(), m_Closed.end(), &document) != m_Closed.end())
            return false;
        return std::any_of(m_Opened.begin(), m_Opened.end(), [&](const Opened& opened) {
            return opened.document == &document && opened.index == index;
        });
    }
    void ApplyLayout(CBrascotDoc&, const ViewRects& rects) override { m_Applied.push_back(rects); }
    void UpdateChartAxes(CBrascotDoc&, int chartNumber, const orbisk::ChartSettings&) override
    {
        m_ChartUpdates.push_back(chartNumber);
    }
    void ClearChartSeries(CBrascotDoc&, int chartNumber) override { m_ChartClears.push_back(chartNumber); }
    // The work runs at once, as if the caller were the GUI thread; or, with
    // m_QueueGuiWork, when the test's thread calls RunGuiWork.
    void PostToGuiThread(std::function<void()> work) override
    {
        // The switch is read outside the lock, so set it before other threads start posting. Work
        // run directly also runs without the lock, which lets it call AppendLog or ShowReadout.
        if (!m_QueueGuiWork) {
            work();
            return;
        }
        std::lock_guard lock(m_Mutex);
        m_GuiWork.push_back(std::move(work));
    }
    // Runs the queued work in the order it was posted, on the calling thread, until the queue is
    // empty. It does not wait for more: work posted after it returns needs another call.
    void RunGuiWork()
    {
        for (;;) {
            // The item is moved out under the lock but run after the lock is released. The mutex
            // is not recursive, so work that logs or posts again would otherwise deadlock. What it
            // posts is picked up by a later turn of the same loop.
            std::function<void()> work;
            {
                std::lock_guard lock(m_Mutex);
                if (m_GuiWork.empty())
                    return;
                work = std::move(m_GuiWork.front());
                m_GuiWork.pop_front();
            }
            work();
        }
    }
    void AppendLog(CBrascotDoc&, const std::string& text) override
    {
        std::lock_guard lock(m_Mutex);
        m_Status.push_back(text);
    }
    void ShowReadout(CBrascotDoc&, int code, const std::string& text) override
    {
        std::lock_guard lock(m_Mutex);
        m_Readouts.emplace_back(code, text);
    }
    void CommandsChanged(CBrascotDoc&) override { ++m_CommandChanges; }
    StageSequence* FindStageView(CBrascotDoc&) override { return m_Stage; }
    bool ValidatePropertyPages(CBrascotDoc&) override { return m_PropertyPagesValid; }

    std::vector<int> OpenedIndices() const
    {
        std::vector<int> indices;
        for (const Opened& opened : m_Opened)
            indices.push_back(opened.index);
        return indices;
    }
    // Returns a copy made under the lock, so the caller can go through it while other threads keep
    // logging.
    std::vector<std::string> Status() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Status;
    }
    std::vector<std::pair<int, std::string>> Readouts() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Readouts;
    }

    std::vector<Opened> m_Opened;
    std::vector<const CBrascotDoc*> m_Closed;
    std::vector<ViewRects> m_Applied;
    std::vector<int> m_ChartUpdates;
    std::vector<int> m_ChartClears;
    // Not owned. FindStageView answers null until a test sets it.
    StageSequence* m_Stage = nullptr;
    bool m_PropertyPagesValid = true;
    int m_CommandChanges = 0;
    bool m_QueueGuiWork = false;

private:
    // Mutable because the const readers Status and Readouts lock it too.
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Status;
    std::vector<std::pair<int, std::string>> m_Readouts;
    std::deque<std::function<void()>> m_GuiWork;
};

// Most calls end up as text in one list, so a test can compare the order of startup and shutdown
// steps across different methods. Docked displays go to a list of their own, and their place among
// the other calls is not kept.
class RecordingWindows final : public AppWindows
{
public:
    bool ShowSplash() override { return Record("ShowSplash", m_SplashWorks); }
    void HideSplash() override { Record("HideSplash"); }
    bool CreateMainFrame() override { return Record("CreateMainFrame", m_FrameWorks); }
    void ShowMainFrameMaximized() override { Record("ShowMaximized"); }
    void QuitLater(int) override { Record("Quit"); }
    // Answers true once for the windows on screen and clears the count: with m_ModalWindows at 2
    // the first call gives true and the next one false.
    bool EndModalWindows() override { return std::exchange(m_ModalWindows, 0) > 0; }
    bool IsBusy() const override { return m_BusyWork; }
    // The busy work these tests hold stands for a machine being connected, which the end waits for.
    void CancelBusyWorkForExit() override {}
    void Beep() override { Record("Beep"); }
    // Joins the program and its arguments with single spaces and no quotes, for example "Start
    // tool a b", so an argument that contains a space looks like two.
    bool StartProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments) override
    {
        std::string call = "Start " + program.string();
        for (const std::string& argument : arguments)
            call += " " + argument;
        return Record(call);
    }
    void ShowProcessQueueTool() override { Record("ProcessQueue"); }
    void ShowMachineToolbar(bool show) override { Record(show ? "MachineToolbar" : "NoMachineToolbar"); }
    void ShowReviewToolbar(bool show) override { Record(show ? "ReviewToolbar" : "NoReviewToolbar"); }
    void ShowReviewMenu() override { Record("ReviewMenu"); }
    LayoutMetrics ScreenMetrics() const override { return m_Metrics; }
    void DockVideo(orbisk::Display& display) override { m_Docked.push_back(&display); }
    DocumentViews& Views() override { return m_Views; }
    orbisk::BusyRunner& Busy() override { return m_Busy; }
    CBrascotDoc* ActiveDocument() const override { return m_Active; }

    // Notes the call before handing back the result, so a call that is told to fail, such as
    // ShowSplash with m_SplashWorks cleared, still appears in the list.
    bool Record(const std::string& call, bool result = true)
    {
        m_Calls.push_back(call);
        return result;
    }

    std::vector<std::string> m_Calls;
    bool m_SplashWorks = true;
    bool m_FrameWorks = true;
    LayoutMetrics m_Metrics;
    std::vector<orbisk::Display*> m_Docked;
    RecordingViews m_Views;
    // Declared as the concrete inline runner and handed out through Busy() as the interface, so
    // code under test finishes its long work before the call returns.
    orbisk::InlineBusyRunner m_Busy;
    CBrascotDoc* m_Active = nullptr;
    // Modal windows on screen, and busy work that has not ended.
    int m_ModalWindows = 0;
    bool m_BusyWork = false;
};

} // namespace brascot
