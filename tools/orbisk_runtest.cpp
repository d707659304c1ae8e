// Runs one biaxial test without a window: what the control program's document
// does around a run, from a hardware file and a template to a finished test folder.
//
//   orbisk-runtest --hardware FILE [--template FILE.tmt] --folder DIR --name NAME
//                  [--answer yes|no] [--format csv|xls] [--overwrite]
#include "collections/axis_output_columns.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection_file.h"
#include "devices/vt_controller.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"
#include "platform/program_folder.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace orbisk;

namespace {

int Usage(const std::string& problem)
{
    std::cerr << "orbisk-runtest: " << problem << "\n"
              << "usage: orbisk-runtest --hardware FILE [--template FILE.tmt] --folder DIR --name NAME\n"
              << "                      [--answer yes|no] [--format csv|xls] [--overwrite]\n";
    return 64;
}

// A test name becomes a folder and file names: one plain name, nothing that
// leads elsewhere.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The document saves the test file when the run is about to start.
int32_t SaveTestFile(void* userData)
{
    auto* collection = static_cast<Collection*>(userData);
    CollectionFile file;
    if (file.Save(collection->m_TestFilePath, *collection) != 1) {
        std::cerr << "The test file could not be written: " << collection->m_TestFilePath << "\n";
        return -1;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> options;
    bool overwrite = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--overwrite") {
            overwrite = true;
        } else if ((arg == "--hardware" || arg == "--template" || arg == "--folder" || arg == "--name" ||
                    arg == "--answer" || arg == "--format") &&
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
    if (!IsPlainName(name))
        return Usage("the test name must be a plain name");
    const std::string answer = options.count("--answer") ? options["--answer"] : "yes";
    if (answer != "yes" && answer != "no")
        return Usage("--answer takes yes or no");
    const std::string format = options.count("--format") ? options["--format"] : "csv";
    if (format != "csv" && format != "xls")
        return Usage("--format takes csv or xls");

    // The test folder with its "Logs" and "Images", never over an earlier test unasked.
    const fs::path testFolder = fs::path(options["--folder"]) / name;
    std::error_code error;
    if (fs::exists(testFolder, error) && !overwrite) {
        std::cerr << "A test named " << name << " exists in " << options["--folder"]
                  << "; choose another name or pass --overwrite.\n";
        return 3;
    }
    for (const char* sub : {"Logs", "Images"}) {
        fs::create_directories(testFolder / sub, error);
        if (error || !fs::is_directory(testFolder / sub, error)) {
            std::cerr << "Cannot create the test folder " << testFolder / sub << ": " << error.message()
                      << "\n";
            return 3;
        }
    }
    const fs::path testFile = testFolder / (name + ".tst");
    const bool newTest = !options.count("--template");
    if (!newTest) {
        fs::copy_file(options["--template"], testFile, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::cerr << "Cannot copy the template " << options["--template"] << ": " << error.message()
                      << "\n";
            return 3;
        }
    }
    MessageLog::Open((testFolder / "Logs" / name).string(), nullptr, nullptr);

    std::unique_ptr<Collection> collection;
    CollectionFile file;
    std::string token;
    const int32_t loaded = file.Load(collection, hardware, testFile, token, newTest);
    if (loaded == -2) {
        std::cerr << "Cannot open the hardware file " << hardware << "\n";
        return 4;
    }
    auto* biaxial = dynamic_cast<CollectVeltraneBiaxial*>(collection.get());
    if (loaded != 1 || !biaxial) {
        std::cerr << "Error loading the test collection (see the log in " << testFolder / "Logs"
                  << ")\n";
        return 4;
    }
    // A blank test starts with only the default columns: give it the machine's
    // forces and displacements, as the control program does when it opens one.
    if (newTest) {
        if (const vtController* controller = collection->GetController())
            AppendAxisOutputColumns(controller->m_Axes, collection->m_Parameters);
        collection->m_Protocol.InsertSet(0, ProtocolSet{});
    }
    collection->m_DataFileFormat = format == "csv" ? 1 : 0;
    collection->m_ImageSaveQuality = 90;
    collection->m_ImagesInSubFolder = 1;
    collection->m_Parameters.EnsureRepeatColumn(collection->m_Protocol.m_RepeatAll);

    HeadlessUiService ui(&std::cout);
    ui.SetStandingAnswer(answer == "yes" ? IDYES : IDNO);
    collection->SetUiService(&ui);
    collection->m_TestStartCallback = &SaveTestFile;
    collection->m_TestStartUserData = collection.get();

    // Ctrl-C or a termination request stops the machine through the collection.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::atomic<bool> finished{false};
    std::thread stopper([&] {
        int received = 0;
        sigwait(&signals, &received);
        if (!finished.load())
            biaxial->Stop();
    });

    int32_t result = collection->Initialize();
    if (result >= 0) {
        biaxial->RequestTestStart();
        result = collection->Setup();
    }
    if (result >= 0) {
        collection->Start();
        result = collection->Run(nullptr);
    }
    collection->Finish();
    const int32_t endCode = result >= 0 ? collection->m_EndCode : -1;
    std::cout << "End code: " << endCode << "\n";
    std::cout << "Stop reason: "
              << (result < 0 ? std::string("The test did not start (see the log).")
                             : biaxial->GetStopReason())
              << "\n";
    if (biaxial->HadWriteErrors())
        std::cout << "Warning: some test data could not be written.\n";

    finished = true;
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    collection.reset();
    MessageLog::Destroy();
    return result >= 0 && endCode == 0 ? 0 : 1;
}
