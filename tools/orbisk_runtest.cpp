// Runs one biaxial test without a window: what the control program's document
// does around a run, from a hardware file and a template to a finished test folder.
//
//   orbisk-runtest --hardware FILE [--template FILE.tmt] --folder DIR --name NAME
//                  [--answer yes|no] [--format csv|xls] [--overwrite]
//                  [--markers LEFT,TOP,RIGHT,BOTTOM]
//
// --markers places strain-control marker pairs over that rectangle of the
// first camera's frame (as the set-up dialog does from the live window's
// selection), so that the run tracks them and writes the tracking points.
//
// Exit codes: 0 the test ran to its end and every file was written; 1 it
// ended early (a limit, an error, a stop) or data could not be written;
// 3 the test folder cannot be made or is taken; 4 the hardware file or the
// template cannot be loaded; 5 a value of the template is out of range
// (nothing moved); 64 a usage error; 128 + the signal when stopped by SIGINT
// or SIGTERM.
#include "collections/axis_output_columns.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection_file.h"
#include "collections/test_folder.h"
#include "collections/test_run.h"
#include "devices/vt_controller.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/program_folder.h"
#include "run_outcome.h"
#include "signal_stopper.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace orbisk;

namespace {

constexpr int kExitRefused = 5;
// After a signal the run has this long to stop the machine and end; then the
// program ends regardless. The stop itself ends it within a second or so: the
// bound only ends a stop that hangs, and leaves a busy computer's orderly end
// (closing the files, the report) room to finish.
constexpr auto kStopGrace = std::chrono::seconds(5);

int Usage(const std::string& problem)
{
    std::cerr << "orbisk-runtest: " << problem << "\n"
              << "usage: orbisk-runtest --hardware FILE [--template FILE.tmt] --folder DIR --name NAME\n"
              << "                      [--answer yes|no] [--format csv|xls] [--overwrite]\n"
              << "                      [--markers LEFT,TOP,RIGHT,BOTTOM]\n";
    return kExitUsage;
}

// The headless driver's part of the run: its stages told on standard output,
// the strain markers placed, the test started at once and its file saved.
class HeadlessRunSteps : public TestRunSteps
{
public:
    HeadlessRunSteps(CollectVeltraneBiaxial& collection, const std::array<int, 4>* markers)
        : m_Collection(collection), m_Markers(markers)
    {
    }

    void Connecting() override { std::cout << "Connecting the machine." << std::endl; }

    bool Initialized() override
    {
        if (m_Markers == nullptr)
            return true;
        std::cout << "Placing the strain markers." << std::endl;
        if (Display* window = m_Collection.FirstLiveWindow()) {
            const std::array<int, 4>& edges = *m_Markers;
            window->ChangeOverlay([&edges](DisplayOverlay& overlay) {
                overlay.m_ResizeRect.SetEdges(edges[0], edges[2], edges[1], edges[3]);
            });
        }
        return m_Collection.DetectTrackingPoints() == 1;
    }

    void SettingUp() override
    {
        std::cout << "Setting up." << std::endl;
        m_Collection.RequestTestStart();
    }

    // The document saves the test file when the run is about to start.
    // Headless there is no operator to try again: a test file that cannot be
    // written ends the set-up with its reason.
    int32_t PreStart() override
    {
        CollectionFile file;
        if (file.Save(m_Collection.m_TestFilePath, m_Collection) != 1) {
            const std::string reason =
                "The test file could not be written: " + m_Collection.m_TestFilePath.string() + " (" +
                std::strerror(errno) + ")";
            m_Collection.Stop(CollectVeltraneBiaxial::kEndNotStarted, reason);
            return -1;
        }
        return 1;
    }

    void Running() override { std::cout << "Running the test." << std::endl; }

private:
    CollectVeltraneBiaxial& m_Collection;
    const std::array<int, 4>* m_Markers;
};

// "LEFT,TOP,RIGHT,BOTTOM": four whole numbers, the rectangle not empty.
bool ParseRectangle(const std::string& text, std::array<int, 4>& edges)
{
    size_t start = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        const size_t comma = i + 1 < edges.size() ? text.find(',', start) : text.size();
        if (comma == std::string::npos ||
            !ParseInt(std::string_view(text).substr(start, comma - start), edges[i]))
            return false;
        start = comma + 1;
    }
    return edges[0] < edges[2] && edges[1] < edges[3];
}

} // namespace

int main(int argc, char** argv)
{
    // Every line reaches a pipe as it is written: a driver watching the run
    // sees each stage.
    std::cout << std::unitbuf;
    std::map<std::string, std::string> options;
    bool overwrite = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--overwrite") {
            overwrite = true;
        } else if ((arg == "--hardware" || arg == "--template" || arg == "--folder" || arg == "--name" ||
                    arg == "--answer" || arg == "--format" || arg == "--markers") &&
                   i + 1 < argc) {
            options[arg] = argv[++i];
        } else {
            return Usage("unknown or incomplete argument " + arg);
        }
    }
    if (!options.count("--folder") || !options.count("--name"))
        return Usage("--folder and --name are required");
    const fs::path hardware =
        options.count("--hardware") ? fs::path(options["--hardware"]) : ProgramFolder() / "Hardware.ini";
    const std::string name = options["--name"];
    const std::string nameProblem = TestNameProblem(options["--folder"], name, TestKind::Biaxial);
    if (!nameProblem.empty())
        return Usage(nameProblem);
    const std::string answer = options.count("--answer") ? options["--answer"] : "yes";
    if (answer != "yes" && answer != "no")
        return Usage("--answer takes yes or no");
    const std::string format = options.count("--format") ? options["--format"] : "csv";
    if (format != "csv" && format != "xls")
        return Usage("--format takes csv or xls");
    std::array<int, 4> markers{};
    if (options.count("--markers") && !ParseRectangle(options["--markers"], markers))
        return Usage(
            "--markers takes LEFT,TOP,RIGHT,BOTTOM in pixels, left below right and top below bottom");

    SignalStopper stopper(kStopGrace);

    // The test folder with its "Logs" and "Images", never over an earlier test
    // unasked; overwriting removes the earlier test's files first.
    const fs::path testFolder = fs::path(options["--folder"]) / name;
    std::error_code error;
    const bool existed = fs::exists(testFolder, error);
    if (existed && !overwrite) {
        std::cerr << "A test named " << name << " exists in " << options["--folder"]
                  << "; choose another name or pass --overwrite.\n";
        return kExitFolder;
    }
    if (existed) {
        const std::string left = RemoveTestFiles(testFolder, name);
        if (!left.empty()) {
            std::cerr << "The earlier test " << name << " cannot be replaced: " << left << "\n";
            return kExitFolder;
        }
    }
    // A test that never starts leaves no folder behind to block its name.
    const auto abandon = [&](int code) {
        MessageLog::Destroy();
        if (!existed)
            fs::remove_all(testFolder, error);
        return code;
    };
    for (const char* sub : {"Logs", "Images"}) {
        fs::create_directories(testFolder / sub, error);
        if (error || !fs::is_directory(testFolder / sub, error)) {
            std::cerr << "Cannot create the test folder " << testFolder / sub << ": " << error.message()
                      << "\n";
            return abandon(kExitFolder);
        }
    }
    const fs::path testFile = testFolder / (name + ".tst");
    const bool newTest = !options.count("--template");
    if (!newTest) {
        fs::copy_file(options["--template"], testFile, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::cerr << "Cannot copy the template " << options["--template"] << ": " << error.message()
                      << "\n";
            return abandon(kExitFolder);
        }
    }
    MessageLog::Open((testFolder / "Logs" / name).string(), nullptr, nullptr);

    std::cout << "Loading the hardware file and the test." << std::endl;
    std::unique_ptr<Collection> collection;
    CollectionFile file;
    // The test file is the template's copy: what is wrong is told of the template.
    if (!newTest)
        file.SetShownTestFileName(options["--template"]);
    std::string token;
    const int32_t loaded = file.Load(collection, hardware, testFile, token, newTest);
    // An error is the refusal below, told once.
    const std::vector<std::string> errors = file.GetErrors();
    for (const std::string& warning : file.GetWarnings())
        if (std::find(errors.begin(), errors.end(), warning) == errors.end())
            std::cout << "Warning: " << warning << "\n";
    auto* biaxial = dynamic_cast<CollectVeltraneBiaxial*>(collection.get());
    if (loaded != 1 || !biaxial) {
        std::cerr << (loaded == -2 ? "Cannot open the hardware file " + hardware.string()
                                   : "Error loading the test collection")
                  << (file.GetFailureReason().empty() ? std::string() : ": " + file.GetFailureReason())
                  << "\n";
        return abandon(kExitLoad);
    }
    // A blank test starts with only the default columns: give it the machine's
    // forces and displacements, as the control program does when it opens one.
    if (newTest) {
        if (const vtController* controller = collection->GetController())
            AppendAxisOutputColumns(controller->m_Axes, collection->m_Parameters);
        collection->m_Protocol.InsertSet(0, ProtocolSet{});
    }
    // Devices set to find their port ("AutoDetectCOM") are offered the
    // machine's ports, as the control program does before it opens a test.
    collection->DetectDevicePorts();

    // Refused before anything is connected: the values as far as the file
    // tells them (the run checks again where the actuators stand).
    const std::string refused = biaxial->CheckRunValues(collection->m_Parameters.m_SampleSizeX_um,
                                                        collection->m_Parameters.m_SampleSizeY_um);
    if (!refused.empty()) {
        std::cout << "End code: " << CollectVeltraneBiaxial::kEndNotStarted << "\n"
                  << "Stop reason: The test was refused: " << refused << "\n";
        collection.reset();
        return abandon(kExitRefused);
    }

    HeadlessUiService ui(&std::cout);
    ui.SetStandingAnswer(answer == "yes" ? IDYES : IDNO);
    collection->SetUiService(&ui);
    stopper.SetStop([biaxial](int signal) {
        biaxial->Stop(signal == SIGINT ? CollectVeltraneBiaxial::kEndStoppedByOperator
                                       : CollectVeltraneBiaxial::kEndTerminated,
                      signal == SIGINT ? "Test stopped by the operator (interrupt)."
                                       : "Test ended: the program was asked to terminate.");
    });
    // A signal that came while loading stops the test before it connects.
    if (const int signal = stopper.Received())
        biaxial->Stop(signal == SIGINT ? CollectVeltraneBiaxial::kEndStoppedByOperator
                                       : CollectVeltraneBiaxial::kEndTerminated,
                      "Test stopped before it began.");

    TestRunOutput output;
    output.dataFileFormat = format == "csv" ? 1 : 0;
    HeadlessRunSteps steps(*biaxial, options.count("--markers") ? &markers : nullptr);
    const bool started = RunTest(*biaxial, output, steps) == TestRunEnd::Ran;
    collection->Finish();
    const int32_t endCode = started ? collection->m_EndCode : CollectVeltraneBiaxial::kEndNotStarted;
    const std::string reason = !biaxial->GetStopReason().empty() ? biaxial->GetStopReason()
                                                                 : "The test did not start (see the log).";
    std::cout << "End code: " << endCode << "\n";
    std::cout << "Stop reason: " << reason << "\n";
    const bool writeErrors = biaxial->HadWriteErrors();
    PrintRunWarnings(biaxial->GetAccessoryFaults(), 0, writeErrors);

    stopper.SetStop({});
    collection.reset();
    const int signal = stopper.Received();
    if (!started)
        abandon(0);
    else
        MessageLog::Destroy();
    return RunExitCode(signal, started, endCode, writeErrors);
}
