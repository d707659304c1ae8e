#pragma once

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/ui/brascot_program.h"
#include "brascot/ui/main_frame.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"

#include <QTest>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace brascot {

// The control program as main.cpp builds it, offscreen, with settings in
// memory and a scripted user.
struct StartedBrascot
{
    orbisk::InMemorySettingsStore profile;
    orbisk::HeadlessUiService ui;
    BrascotProgram program{profile, &ui};
    CBrascotApp& app = program.App();
    QtAppWindows& windows = program.Windows();

    // Starts with the splash's shortest stay and waits for the main frame;
    // null when the program did not start.
    CMainFrame* Start()
    {
        std::optional<bool> started;
        program.Start({0}, {}, [&](bool ok) { started = ok; });
        if (!QTest::qWaitFor([&] { return started.has_value(); }, 20000) || !*started)
            return nullptr;
        return windows.Frame();
    }

    // Opens a test file and waits for its document; null when it did not open.
    CBrascotDoc* Open(const std::filesystem::path& file)
    {
        CBrascotDoc* document = nullptr;
        app.OpenDocumentFile(file, [&](CBrascotDoc* opened) { document = opened; });
        return QTest::qWaitFor([&] { return document != nullptr; }, 30000) ? document : nullptr;
    }

    // Closes every test and waits until they are gone.
    bool CloseAll()
    {
        bool closed = false;
        app.CloseAllDocuments([&] { closed = true; });
        return QTest::qWaitFor([&] { return closed; }, 30000);
    }
};

// Window tests on a test of the simulated machine. The program folder moves
// to a copy of the shipped hardware file, since the settings dialogs write
// beside it; it is restored afterwards.
class SimulatedMachineUiTest : public orbisk::ScratchFolder
{
protected:
    void TearDown() override
    {
        orbisk::SetProgramFolder({});
        orbisk::ScratchFolder::TearDown();
    }

    // Writes "Run1/Run1.tst" for the simulated machine; empty when it failed.
    std::filesystem::path WriteSimulatedMachineTest()
    {
        namespace fs = std::filesystem;
        const fs::path bin = m_Folder / "bin";
        fs::create_directories(bin);
        fs::copy_file(orbisk::ProgramFolder() / "Hardware.ini", bin / "Hardware.ini");
        orbisk::SetProgramFolder(bin);
        std::unique_ptr<orbisk::Collection> collection;
        std::string token;
        orbisk::CollectionFile file;
        if (file.Load(collection, bin / "Hardware.ini", "", token, true) != 1)
            return {};
        const fs::path test = m_Folder / "Run1" / "Run1.tst";
        fs::create_directories(test.parent_path());
        return file.Save(test, *collection) == 1 ? test : fs::path{};
    }

    StartedBrascot m_Brascot;
};

} // namespace brascot
