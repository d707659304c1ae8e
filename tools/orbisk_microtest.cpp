// Runs one micro-compression test without a window on a simulated rig built
// in this process: the rig's emulators, drivers and camera, a template's
// protocol and controls, and the finished test folder.
//
//   orbisk-microtest --rig tester|stage|stage-piezo|piezo --template FILE.tmt
//                    --folder DIR --name NAME [--specimen UM]
//                    [--fault DEVICE:drop|silence|garbage:SECONDS|connect[:BYTES]]
//
// The rigs: the micro tester; the stage; the stage with a piezo and a
// contact sensor; the piezo alone with a contact sensor. --specimen is the
// specimen's size in um (500 unless given). --fault makes the link of one of
// the rig's devices (tester, stage, piezo or sensor) fail that many seconds
// into the run, or as the rig connects: from its first reply, or once it has
// sent that many bytes of its replies (cutting into a reply), to try what
// the run does then; a fault in the run is told with its moment and the time
// to the test's end, one as the rig connects with the time the connect took,
// on the device's own clock, on which the drivers wait for its replies.
//
// Exit codes: 0 the test ran to its end and every file was written; 1 it
// ended early (an error, a rig that could not be connected, a stop) or data
// could not be written; 3 the test folder cannot be made or is taken; 4 the
// template cannot be loaded or the simulated rig cannot be started; 64 a
// usage error; 128 + the signal when stopped by SIGINT, SIGQUIT, SIGTERM or
// SIGHUP. Every run that was loaded ends with its report ("End code", "Stop
// reason").
#include "collections/collect_veltrane_tamplor.h"
#include "collections/collection_file.h"
#include "collections/test_folder.h"
#include "collections/test_run.h"
#include "emulators/micro/micro_rig_bench.h"
#include "emulators/micro/micro_rig_model.h"
#include "headless_driver.h"
#include "platform/headless_ui_service.h"
#include "platform/number_text.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace orbisk;
using emulators::MicroRigKind;

namespace {

const std::map<std::string, MicroRigKind> kRigs{{"tester", MicroRigKind::Tester},
                                                {"stage", MicroRigKind::Stage},
                                                {"stage-piezo", MicroRigKind::StagePiezo},
                                                {"piezo", MicroRigKind::Piezo}};

int Usage(const std::string& problem)
{
    std::cerr << "orbisk-microtest: " << problem << "\n"
              << "usage: orbisk-microtest --rig tester|stage|stage-piezo|piezo --template FILE.tmt\n"
              << "                        --folder DIR --name NAME [--specimen UM]\n"
              << "                        [--fault "
                 "tester|stage|piezo|sensor:drop|silence|garbage:SECONDS|connect[:BYTES]]\n";
    return kExitUsage;
}

// A device of the rig whose link is to fail, how, and when into the run.
struct RigFault
{
    std::string device;
    emulators::EmulatorFault kind = emulators::EmulatorFault::None;
    int afterMs = 0;
    bool atConnect = false; // as the rig connects instead
    int afterBytes = 0;     // at connect: the bytes of replies sent before
};

// "DEVICE:FAULT:SECONDS", "DEVICE:FAULT:connect" or "DEVICE:FAULT:connect:BYTES".
bool ParseRigFault(const std::string& text, RigFault& fault)
{
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return false;
    fault.device = text.substr(0, first);
    const std::string kind = text.substr(first + 1, second - first - 1);
    double seconds = -1.0;
    if (fault.device != "tester" && fault.device != "stage" && fault.device != "piezo" &&
        fault.device != "sensor")
        return false;
    if ((kind != "drop" && kind != "silence" && kind != "garbage") ||
        !emulators::ParseEmulatorFault(kind, fault.kind))
        return false;
    const std::string when = text.substr(second + 1);
    fault.atConnect = when == "connect" || when.rfind("connect:", 0) == 0;
    if (fault.atConnect)
        return when == "connect" || (ParseInt(when.substr(8), fault.afterBytes) && fault.afterBytes >= 0);
    if (!ParseDouble(text.substr(second + 1), seconds) || !(seconds >= 0.0 && seconds < 1e6))
        return false;
    fault.afterMs = static_cast<int>(seconds * 1000.0);
    return true;
}

// The run's own folder for the rig's hardware file and the stage's flash
// memory, removed at the end.
struct ScratchFolder
{
    ScratchFolder() : path(fs::temp_directory_path() / ("orbisk-microtest-" + std::to_string(::getpid())))
    {
        fs::create_directories(path, error);
    }
    ~ScratchFolder() { fs::remove_all(path, error); }
    fs::path path;
    std::error_code error;
};

// What is wrong with the options read; empty when nothing is.
std::string MicroOptionsProblem(const DriverOptions& options, double& specimen, RigFault& fault)
{
    for (const char* required : {"--rig", "--template", "--folder", "--name"})
        if (!options.Has(required))
            return "--rig, --template, --folder and --name are required";
    if (!kRigs.count(options.Get("--rig")))
        return "--rig takes tester, stage, stage-piezo or piezo";
    if (options.Has("--specimen") && (!ParseDouble(options.Get("--specimen"), specimen) || !(specimen > 0.0)))
        return "--specimen takes the specimen's size in um, above 0";
    if (options.Has("--fault") && !ParseRigFault(options.Get("--fault"), fault))
        return "--fault takes tester, stage, piezo or sensor, drop, silence or garbage, and the seconds into "
               "the run or connect (with the bytes of replies before the fault), each after a colon";
    return TestNameProblem(options.Get("--folder"), options.Get("--name"), TestKind::MicroCompression);
}

// The rig's device whose link is to fail; null for none, or (told) when the rig has no such device.
bool FindFaultyDevice(const emulators::MicroRigBench& bench, const std::string& rig, const RigFault& fault,
                      emulators::Emulator*& faulty)
{
    faulty = fault.device.empty()       ? nullptr
             : fault.device == "tester" ? bench.tester
             : fault.device == "stage"  ? bench.stage
             : fault.device == "piezo"  ? bench.piezo
                                        : bench.sensor;
    if (fault.device.empty() || faulty)
        return true;
    std::cerr << "The " << rig << " rig has no " << fault.device << ".\n";
    return false;
}

// The test from the template on the rig's hardware file; null, with the reason told, when it cannot be
// loaded.
std::unique_ptr<Collection> LoadMicroCollection(const fs::path& hardware, const HeadlessTestFolder& folder,
                                                const std::string& templateFile)
{
    std::cout << "Loading the test." << std::endl;
    std::unique_ptr<Collection> collection;
    CollectionFile file;
    // The test file is the template's copy: what is wrong is told of the template.
    file.SetShownTestFileName(templateFile);
    std::string token;
    const int32_t loaded = LoadTellingWarnings(
        file, [&] { return file.Load(collection, hardware, folder.TestFile(), token, false); });
    if (loaded == 1 && dynamic_cast<CollectVeltraneTamplor*>(collection.get()))
        return collection;
    std::cerr << "Error loading the test collection"
              << (file.GetFailureReason().empty() ? std::string() : ": " + file.GetFailureReason()) << "\n";
    return nullptr;
}

// The driver's part of the run: the specimen's size, the set-up's manual
// control ended at once (there is no operator), the fault planned as the run starts.
class MicroRunSteps final : public TestRunSteps
{
public:
    MicroRunSteps(CollectVeltraneTamplor& micro, double specimen, emulators::Emulator* faulty,
                  const RigFault& fault)
        : m_Micro(micro), m_Specimen(specimen), m_Faulty(faulty), m_Fault(fault)
    {
    }
    bool Initialized() override
    {
        m_Micro.SetSpecimenSize(m_Specimen);
        std::cout << "Setting up." << std::endl;
        return true;
    }
    void SettingUp() override { m_Micro.ManualRequest().word = MicroManualRequest::kEndManualControl; }
    void Running() override
    {
        PrintRunStartWarnings(m_Micro);
        std::cout << "Running the test." << std::endl;
        if (m_Faulty && !m_Fault.atConnect)
            m_Faulty->PlanFault({m_Fault.kind, -1, m_Fault.afterMs});
    }

private:
    CollectVeltraneTamplor& m_Micro;
    double m_Specimen;
    emulators::Emulator* m_Faulty;
    RigFault m_Fault;
};

// Every end but a whole run says why.
std::string MicroStopReason(const CollectVeltraneTamplor& micro, TestRunEnd end)
{
    if (!micro.GetStopReason().empty())
        return micro.GetStopReason();
    switch (end) {
    case TestRunEnd::Ran:
        return micro.m_EndCode == 0 ? std::string() : "The test ended early (see the log).";
    case TestRunEnd::NotInitialized:
        return "The simulated rig could not be initialized (see the log).";
    default:
        return "The test did not start (see the log).";
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::cout << std::unitbuf;
    DriverOptions options;
    double specimen = 500.0;
    RigFault fault;
    std::string problem;
    if (!ReadDriverOptions(argc, argv, {"--rig", "--template", "--folder", "--name", "--specimen", "--fault"},
                           {}, options, problem) ||
        !(problem = MicroOptionsProblem(options, specimen, fault)).empty())
        return Usage(problem);
    const std::string rigName = options.Get("--rig");

    // Before any thread starts: they all leave the stopping signals to it.
    SignalStopper stopper(kStopGrace);

    HeadlessTestFolder folder(options.Get("--folder"), options.Get("--name"));
    if (const int code = folder.Make(false, "choose another name.", options.Get("--template")); code != 0)
        return code;

    ScratchFolder scratch;
    // A program ended at once by a second signal leaves no scratch behind either.
    stopper.SetLastWords([path = scratch.path] {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    });
    const fs::path hardware = scratch.path / "Hardware.ini";
    std::ofstream(hardware) << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneTamplor\n";

    std::cout << "Starting the simulated " << rigName << " rig." << std::endl;
    emulators::MicroRigModel rig;
    emulators::MicroRigBench bench(rig, kRigs.at(rigName), scratch.path / "flash");
    if (!bench.Start()) {
        std::cerr << "Cannot start the simulated rig's devices.\n";
        return folder.Abandon(kExitLoad);
    }
    emulators::Emulator* faulty = nullptr;
    if (!FindFaultyDevice(bench, rigName, fault, faulty))
        return folder.Abandon(kExitLoad);
    std::unique_ptr<Collection> collection = LoadMicroCollection(hardware, folder, options.Get("--template"));
    if (!collection)
        return folder.Abandon(kExitLoad);
    auto& micro = static_cast<CollectVeltraneTamplor&>(*collection);
    HeadlessUiService ui(&std::cout);
    ui.SetStandingAnswer(IDYES);
    micro.SetUiService(&ui);
    StopOnSignals(stopper, micro);

    std::cout << "Connecting the machine." << std::endl;
    const int64_t connecting = faulty ? faulty->RunTimeMs() : 0;
    if (faulty && fault.atConnect)
        faulty->PlanFault(fault.afterBytes > 0
                              ? emulators::EmulatorFaultPlan{fault.kind, -1, -1, fault.afterBytes}
                              : emulators::EmulatorFaultPlan{fault.kind, 0, -1});
    bench.AddDevices(micro);
    emulators::AddRigCamera(micro, rig);
    micro.DetectHardwareKind();
    MicroRunSteps steps(micro, specimen, faulty, fault);
    const TestRunEnd end = RunTest(micro, steps);
    // A connect the faulty device failed is timed on the device's own clock,
    // on which the drivers wait for its replies.
    if (faulty && fault.atConnect && end == TestRunEnd::NotInitialized)
        std::cout << "The " << fault.device << "'s link failed as the rig connected, after "
                  << faulty->RunTimeMs() - connecting << " ms of its own time." << std::endl;
    micro.Finish();
    // A stop under way ends before its reason is read.
    stopper.SetStop({});
    const int signal = stopper.Received();
    const bool started = end == TestRunEnd::Ran;
    const int code = ReportRunEnd(micro, collection, started, MicroStopReason(micro, end), signal, folder);
    // A fault in the run with its moment on the steady clock every process of
    // the computer shares, and how long the device's own clock, on which the
    // drivers wait for its replies, ran from it to the end of the test.
    if (const auto began = faulty && !fault.atConnect ? faulty->PlannedFaultBegan() : std::nullopt)
        std::cout
            << "The " << fault.device << "'s link failed at "
            << std::chrono::duration_cast<std::chrono::milliseconds>(began->steady.time_since_epoch()).count()
            << " ms of the steady clock; the test ended " << faulty->RunTimeMs() - began->runTimeMs
            << " ms of its own time later." << std::endl;
    return code;
}
