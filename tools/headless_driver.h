#pragma once

// What the headless test drivers share around a run: their options, the test
// folder, the loaded test, the stop a signal makes and the end's report.
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "run_outcome.h"
#include "signal_stopper.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// After a signal the run has this long to stop the machine and end; then the
// program ends regardless. The stop itself ends it within a second or so: the
// bound only ends a stop that hangs, and leaves a busy computer's orderly end
// (closing the files, the report) room to finish.
constexpr auto kStopGrace = std::chrono::seconds(5);

// The command line: options that take a value, and flags.
struct DriverOptions
{
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    bool Has(const std::string& option) const
    {
        return values.count(option) != 0 || flags.count(option) != 0;
    }
    std::string Get(const std::string& option, const std::string& otherwise = {}) const;
};

// The options as `valued` and `flags` name them; the problem of an argument
// that is neither (or lacks its value) is told in `problem`.
bool ReadDriverOptions(int argc, char** argv, const std::set<std::string>& valued,
                       const std::set<std::string>& flags, DriverOptions& options, std::string& problem);

// The test's folder with its "Logs" and "Images", never over an earlier test
// unasked (overwriting removes the earlier test's files first), and the log.
// A test that never starts leaves no folder behind to block its name.
class HeadlessTestFolder
{
public:
    HeadlessTestFolder(const std::filesystem::path& parent, const std::string& name);

    // Makes the folder (replacing an earlier test's files when `overwrite`
    // is given, else told in `taken`), copies the template as the test file
    // and opens the log. 0, or the exit code with its reason printed.
    int Make(bool overwrite, const std::string& taken, const std::filesystem::path& templateFile);
    // Closes the log and removes a folder this run made; returns `code`.
    int Abandon(int code);
    // Closes the log; a test that never started is abandoned.
    void End(bool started);

    const std::filesystem::path& Folder() const { return m_Folder; }
    const std::filesystem::path& TestFile() const { return m_TestFile; }

private:
    std::string m_Name;
    std::filesystem::path m_Parent;
    std::filesystem::path m_Folder;
    std::filesystem::path m_TestFile;
    bool m_Existed = false;
};

// Runs `load`, which reads the test through `file`, and tells the loader's
// warnings once each as "Warning:" lines, but those that are its errors too:
// an error is the refusal the driver tells, once. The message log's echo of
// them is held back from the terminal (its file keeps them); the rest of its
// echo reaches the terminal as it would have, before the warnings.
int32_t LoadTellingWarnings(const orbisk::CollectionFile& file, const std::function<int32_t()>& load);

// What the machine will do otherwise than the test asks (a data rate it
// cannot serve, a tolerance finer than it can keep), as warnings before the run.
void PrintRunStartWarnings(const orbisk::Collection& collection);

// How a signal ends a run: the operator's keys (Ctrl-C, Ctrl-\) stop it, a
// termination request or a hang-up ends it; each with its reason.
int32_t SignalEndCode(int signal);
std::string SignalStopReason(int signal);

// A signal stops the run with its end code and reason. One that came while
// loading stops the test before it connects.
template <class RunCollection> void StopOnSignals(SignalStopper& stopper, RunCollection& collection)
{
    stopper.SetStop(
        [&collection](int signal) { collection.Stop(SignalEndCode(signal), SignalStopReason(signal)); });
    if (const int signal = stopper.Received())
        collection.Stop(SignalEndCode(signal), "Test stopped before it began.");
}

// The end of a run as its lines ("End code", "Stop reason" when there is one,
// the warnings), the collection gone and the folder closed; the exit code.
template <class RunCollection>
int ReportRunEnd(RunCollection& collection, std::unique_ptr<orbisk::Collection>& owner, bool started,
                 const std::string& reason, int signal, HeadlessTestFolder& folder)
{
    const int32_t endCode = started ? collection.m_EndCode : orbisk::Collection::kEndNotStarted;
    // Each line in one write: the signal watcher's word may come meanwhile
    // from its own thread, and must not land inside a line.
    std::cout << ("End code: " + std::to_string(endCode) + "\n");
    if (!reason.empty())
        std::cout << ("Stop reason: " + reason + "\n");
    const bool writeErrors = collection.HadWriteErrors();
    PrintRunWarnings(collection.GetAccessoryFaults(), writeErrors);
    owner.reset();
    folder.End(started);
    return RunExitCode(signal, started, endCode, writeErrors);
}
