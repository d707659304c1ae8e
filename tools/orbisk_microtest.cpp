// Runs one micro-compression test without a window on a simulated rig built
// in this process: the rig's emulators, drivers and camera, a template's
// protocol and controls, and the finished test folder.
//
//   orbisk-microtest --rig tester|stage|stage-piezo|piezo --template FILE.tmt
//                    --folder DIR --name NAME [--specimen UM]
//                    [--fault DEVICE:drop|silence|garbage:SECONDS]
//
// The rigs: the micro tester; the stage; the stage with a piezo and a
// contact sensor; the piezo alone with a contact sensor. --specimen is the
// specimen's size in um (500 unless given). --fault makes the link of one of
// the rig's devices (tester, stage, piezo or sensor) fail that many seconds
// into the run, to try what the run does then.
//
// Exit codes: 0 the test ran to its end and every file was written; 1 it
// ended early (an error, a stop) or data could not be written; 3 the test
// folder cannot be made or is taken; 4 the template cannot be loaded or the
// rig cannot be started; 64 a usage error; 128 + the signal when stopped by
// SIGINT or SIGTERM.
#include "collections/collect_veltrane_tamplor.h"
#include "collections/collection_file.h"
#include "collections/test_folder.h"
#include "collections/test_run.h"
#include "emulators/micro/micro_rig_bench.h"
#include "emulators/micro/micro_rig_model.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "run_outcome.h"
#include "signal_stopper.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace orbisk;
using emulators::MicroRigKind;

namespace {

// After a signal the run has this long to stop the rig and end; then the
// program ends regardless (see orbisk-runtest).
constexpr auto kStopGrace = std::chrono::seconds(5);

const std::map<std::string, MicroRigKind> kRigs{{"tester", MicroRigKind::Tester},
                                                {"stage", MicroRigKind::Stage},
                                                {"stage-piezo", MicroRigKind::StagePiezo},
                                                {"piezo", MicroRigKind::Piezo}};

int Usage(const std::string& problem)
{
    std::cerr << "orbisk-microtest: " << problem << "\n"
              << "usage: orbisk-microtest --rig tester|stage|stage-piezo|piezo --template FILE.tmt\n"
              << "                        --folder DIR --name NAME [--specimen UM]\n"
              << "                        [--fault tester|stage|piezo|sensor:drop|silence|garbage:SECONDS]\n";
    return kExitUsage;
}

// A device of the rig whose link is to fail, how, and when into the run.
struct RigFault
{
    std::string device;
    emulators::EmulatorFault kind = emulators::EmulatorFault::None;
    int afterMs = 0;
};

// "DEVICE:FAULT:SECONDS".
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

} // namespace

int main(int argc, char** argv)
{
    std::cout << std::unitbuf;
    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--rig" || arg == "--template" || arg == "--folder" || arg == "--name" ||
             arg == "--specimen" || arg == "--fault") &&
            i + 1 < argc)
            options[arg] = argv[++i];
        else
            return Usage("unknown or incomplete argument " + arg);
    }
    for (const char* required : {"--rig", "--template", "--folder", "--name"})
        if (!options.count(required))
            return Usage("--rig, --template, --folder and --name are required");
    const auto rigKind = kRigs.find(options["--rig"]);
    if (rigKind == kRigs.end())
        return Usage("--rig takes tester, stage, stage-piezo or piezo");
    double specimen = 500.0;
    if (options.count("--specimen") && (!ParseDouble(options["--specimen"], specimen) || !(specimen > 0.0)))
        return Usage("--specimen takes the specimen's size in um, above 0");
    RigFault fault;
    if (options.count("--fault") && !ParseRigFault(options["--fault"], fault))
        return Usage(
            "--fault takes tester, stage, piezo or sensor, drop, silence or garbage, and the seconds "
            "into the run, each after a colon");
    const std::string name = options["--name"];
    const std::string nameProblem = TestNameProblem(options["--folder"], name, TestKind::MicroCompression);
    if (!nameProblem.empty())
        return Usage(nameProblem);

    // Before any thread starts: they all leave SIGINT and SIGTERM to it.
    SignalStopper stopper(kStopGrace);

    // The test folder with its "Logs" and "Images", never over an earlier test.
    const fs::path testFolder = fs::path(options["--folder"]) / name;
    std::error_code error;
    if (fs::exists(testFolder, error)) {
        std::cerr << "A test named " << name << " exists in " << options["--folder"]
                  << "; choose another name.\n";
        return kExitFolder;
    }
    // A test that never starts leaves no folder behind to block its name.
    const auto abandon = [&](int code) {
        MessageLog::Destroy();
        fs::remove_all(testFolder, error);
        return code;
    };
    for (const char* sub : {"Logs", "Images"}) {
        fs::create_directories(testFolder / sub, error);
        if (error) {
            std::cerr << "Cannot create the test folder " << testFolder / sub << ": " << error.message()
                      << "\n";
            return abandon(kExitFolder);
        }
    }
    const fs::path testFile = testFolder / (name + ".tst");
    fs::copy_file(options["--template"], testFile, error);
    if (error) {
        std::cerr << "Cannot copy the template " << options["--template"] << ": " << error.message() << "\n";
        return abandon(kExitFolder);
    }
    MessageLog::Open((testFolder / "Logs" / name).string(), nullptr, nullptr);

    ScratchFolder scratch;
    // A program ended at once by a second signal leaves no scratch behind either.
    stopper.SetLastWords([folder = scratch.path] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
    const fs::path hardware = scratch.path / "Hardware.ini";
    std::ofstream(hardware) << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneTamplor\n";

    std::cout << "Starting the simulated " << rigKind->first << " rig." << std::endl;
    emulators::MicroRigModel rig;
    emulators::MicroRigBench bench(rig, rigKind->second, scratch.path / "flash");
    if (!bench.Start()) {
        std::cerr << "Cannot start the simulated rig's devices.\n";
        return abandon(kExitLoad);
    }
    emulators::Emulator* faulty = fault.device.empty()       ? nullptr
                                  : fault.device == "tester" ? bench.tester
                                  : fault.device == "stage"  ? bench.stage
                                  : fault.device == "piezo"  ? bench.piezo
                                                             : bench.sensor;
    if (!fault.device.empty() && !faulty) {
        std::cerr << "The " << rigKind->first << " rig has no " << fault.device << ".\n";
        return abandon(kExitLoad);
    }

    std::cout << "Loading the test." << std::endl;
    std::unique_ptr<Collection> collection;
    CollectionFile file;
    // The test file is the template's copy: what is wrong is told of the template.
    file.SetShownTestFileName(options["--template"]);
    std::string token;
    const int32_t loaded = file.Load(collection, hardware, testFile, token, false);
    // An error is the refusal below, told once.
    const std::vector<std::string> errors = file.GetErrors();
    for (const std::string& warning : file.GetWarnings())
        if (std::find(errors.begin(), errors.end(), warning) == errors.end())
            std::cout << "Warning: " << warning << "\n";
    auto* micro = dynamic_cast<CollectVeltraneTamplor*>(collection.get());
    if (loaded != 1 || !micro) {
        std::cerr << "Error loading the test collection"
                  << (file.GetFailureReason().empty() ? std::string() : ": " + file.GetFailureReason())
                  << "\n";
        return abandon(kExitLoad);
    }
    HeadlessUiService ui(&std::cout);
    ui.SetStandingAnswer(IDYES);
    micro->SetUiService(&ui);
    const auto stop = [micro](int signal, const std::string& reason) {
        micro->Stop(signal == SIGINT ? Collection::kEndStoppedByOperator : Collection::kEndTerminated,
                    reason);
    };
    stopper.SetStop([stop](int signal) {
        stop(signal, signal == SIGINT ? "Test stopped by the operator (interrupt)."
                                      : "Test ended: the program was asked to terminate.");
    });
    // A signal that came while loading stops the test before it connects.
    if (const int signal = stopper.Received())
        stop(signal, "Test stopped before it began.");

    std::cout << "Connecting the machine." << std::endl;
    bench.AddDevices(*micro);
    emulators::AddRigCamera(*micro, rig);
    micro->DetectHardwareKind();
    // No operator: the set-up's manual control ends at once.
    struct Steps final : TestRunSteps
    {
        Steps(CollectVeltraneTamplor& micro, double specimen) : micro(micro), specimen(specimen) {}
        bool Initialized() override
        {
            micro.SetSpecimenSize(specimen);
            std::cout << "Setting up." << std::endl;
            return true;
        }
        void SettingUp() override { micro.ManualRequest().word = MicroManualRequest::kEndManualControl; }
        void Running() override
        {
            std::cout << "Running the test." << std::endl;
            running();
        }
        CollectVeltraneTamplor& micro;
        double specimen;
        std::function<void()> running;
    } steps(*micro, specimen);
    steps.running = [&] {
        if (faulty)
            faulty->PlanFault({fault.kind, -1, fault.afterMs});
    };
    const TestRunEnd end = RunTest(*micro, steps);
    micro->Finish();
    // A stop under way ends before its reason is read.
    stopper.SetStop({});
    const int signal = stopper.Received();
    if (end == TestRunEnd::NotInitialized && signal == 0) {
        std::cerr << "The simulated rig could not be initialized (see the log).\n";
        collection.reset();
        return abandon(kExitLoad);
    }
    const bool started = end == TestRunEnd::Ran;
    const int32_t endCode = started ? micro->m_EndCode : Collection::kEndNotStarted;
    std::cout << "End code: " << endCode << "\n";
    // Every end but a whole run says why.
    if (!micro->GetStopReason().empty() || endCode != 0)
        std::cout << "Stop reason: "
                  << (!micro->GetStopReason().empty() ? micro->GetStopReason()
                      : started                       ? std::string("The test ended early (see the log).")
                                                      : std::string("The test did not start (see the log)."))
                  << "\n";
    const bool writeErrors = micro->HadWriteErrors();
    PrintRunWarnings(micro->GetAccessoryFaults(), micro->GetLostSampleSlots(), writeErrors);
    collection.reset();
    if (!started)
        abandon(0);
    else
        MessageLog::Destroy();
    return RunExitCode(signal, started, endCode, writeErrors);
}
