#pragma once

#include <functional>

namespace brascot {

class CBrascotApp;
class CBrascotDoc;
class NewTestModel;

// "Collect New", the start of every test: closes what is open, finds the
// controller (a second probe 2 s after a first that found none), asks for the
// test in "Create Test From Template", makes the test folder with the test
// file copied from the template and opens it. Every wait is a timer and the
// probe runs on a worker: the GUI thread never waits.
class CollectNewFlow
{
public:
    explicit CollectNewFlow(CBrascotApp& app) : m_App(app) {}
    CollectNewFlow(const CollectNewFlow&) = delete;
    CollectNewFlow& operator=(const CollectNewFlow&) = delete;

    // `done` gets the opened test, or null when the command ended without one.
    void Run(std::function<void(CBrascotDoc*)> done);

private:
    void Probe(bool retry);
    void AskForTest();
    void CreateAndOpen(NewTestModel& model);
    void Finish(CBrascotDoc* document);

    CBrascotApp& m_App;
    std::function<void(CBrascotDoc*)> m_Done;
};

} // namespace brascot
