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
// (nothing moved); 64 a usage error; 128 + the signal when stopped by SIGINT,
// SIGQUIT, SIGTERM or SIGHUP.
#include "collections/axis_output_columns.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection_file.h"
#include "collections/test_folder.h"
#include "collections/test_run.h"
#include "devices/vt_controller.h"
#include "headless_driver.h"
#include "platform/headless_ui_service.h"
#include "platform/number_text.h"
#include "platform/program_folder.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace orbisk;

namespace {

constexpr int kExitRefused = 5;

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

    void Running() override
    {
        PrintRunStartWarnings(m_Collection);
        std::cout << "Running the test." << std::endl;
    }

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

// What is wrong with the options read; empty when nothing is.
std::string RunOptionsProblem(const DriverOptions& options, std::array<int, 4>& markers)
{
    if (!options.Has("--folder") || !options.Has("--name"))
        return "--folder and --name are required";
    if (std::string problem =
            TestNameProblem(options.Get("--folder"), options.Get("--name"), TestKind::Biaxial);
        !problem.empty())
        return problem;
    if (const std::string answer = options.Get("--answer", "yes"); answer != "yes" && answer != "no")
        return "--answer takes yes or no";
    if (const std::string format = options.Get("--format", "csv"); format != "csv" && format != "xls")
        return "--format takes csv or xls";
    if (options.Has("--markers") && !ParseRectangle(options.Get("--markers"), markers))
        return "--markers takes LEFT,TOP,RIGHT,BOTTOM in pixels, left below right and top below bottom";
    return {};
}

// The test as the hardware file and the test file make it; a blank test
// gets the machine's columns and a first set. Null, with the reason told,
// when it cannot be loaded.
std::unique_ptr<Collection> LoadRunCollection(const fs::path& hardware, const HeadlessTestFolder& folder,
                                              const DriverOptions& options)
{
    std::cout << "Loading the hardware file and the test." << std::endl;
    std::unique_ptr<Collection> collection;
    CollectionFile file;
    const bool newTest = !options.Has("--template");
    // The test file is the template's copy: what is wrong is told of the template.
    if (!newTest)
        file.SetShownTestFileName(options.Get("--template"));
    std::string token;
    const int32_t loaded = LoadTellingWarnings(
        file, [&] { return file.Load(collection, hardware, folder.TestFile(), token, newTest); });
    if (loaded != 1 || !dynamic_cast<CollectVeltraneBiaxial*>(collection.get())) {
        std::cerr << (loaded == -2 ? "Cannot open the hardware file " + hardware.string()
                                   : "Error loading the test collection")
                  << (file.GetFailureReason().empty() ? std::string() : ": " + file.GetFailureReason())
                  << "\n";
        return nullptr;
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
    return collection;
}

} // namespace

int main(int argc, char** argv)
{
    // Every line reaches a pipe as it is written: a driver watching the run
    // sees each stage.
    std::cout << std::unitbuf;
    DriverOptions options;
    std::array<int, 4> markers{};
    std::string problem;
    if (!ReadDriverOptions(
            argc, argv,
            {"--hardware", "--template", "--folder", "--name", "--answer", "--format", "--markers"},
            {"--overwrite"}, options, problem) ||
        !(problem = RunOptionsProblem(options, markers)).empty())
        return Usage(problem);
    SignalStopper stopper(kStopGrace);

    HeadlessTestFolder folder(options.Get("--folder"), options.Get("--name"));
    if (const int code = folder.Make(options.Has("--overwrite"), "choose another name or pass --overwrite.",
                                     options.Get("--template"));
        code != 0)
        return code;
    const fs::path hardware =
        options.Has("--hardware") ? fs::path(options.Get("--hardware")) : ProgramFolder() / "Hardware.ini";
    std::unique_ptr<Collection> collection = LoadRunCollection(hardware, folder, options);
    if (!collection)
        return folder.Abandon(kExitLoad);
    auto& biaxial = static_cast<CollectVeltraneBiaxial&>(*collection);

    // Refused before anything is connected: the values as far as the file
    // tells them (the run checks again where the actuators stand).
    const std::string refused = biaxial.CheckRunValues(collection->m_Parameters.m_SampleSizeX_um,
                                                       collection->m_Parameters.m_SampleSizeY_um);
    if (!refused.empty()) {
        std::cout << ("End code: " + std::to_string(CollectVeltraneBiaxial::kEndNotStarted) +
                      "\nStop reason: The test was refused: " + refused + "\n");
        collection.reset();
        return folder.Abandon(kExitRefused);
    }

    HeadlessUiService ui(&std::cout);
    ui.SetStandingAnswer(options.Get("--answer", "yes") == "yes" ? IDYES : IDNO);
    collection->SetUiService(&ui);
    StopOnSignals(stopper, biaxial);

    TestRunOutput output;
    output.dataFileFormat = options.Get("--format", "csv") == "csv" ? 1 : 0;
    HeadlessRunSteps steps(biaxial, options.Has("--markers") ? &markers : nullptr);
    const bool started = RunTest(biaxial, output, steps) == TestRunEnd::Ran;
    collection->Finish();
    // A stop under way ends before its reason is read.
    stopper.SetStop({});
    const std::string reason =
        !biaxial.GetStopReason().empty() ? biaxial.GetStopReason() : "The test did not start (see the log).";
    return ReportRunEnd(biaxial, collection, started, reason, stopper.Received(), folder);
}
