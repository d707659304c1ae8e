#pragma once

#include "brascot/tour/emulated_machine.h"
#include "brascot/ui/started_app_fixture.h"
#include "images/test_scratch_folder.h"
#include "platform/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace brascot {

// The control program as main.cpp builds it, offscreen, on an emulated
// controller: the hardware file beside the program names it (found on the
// port list as the machine's USB port) and the simulated camera with its live
// window. Tests shape the machine before a test opens.
class EmulatedProgramUiTest : public orbisk::ScratchFolder
{
protected:
    explicit EmulatedProgramUiTest(EmulatedController kind) : m_Machine(kind) {}

    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        ASSERT_TRUE(m_Machine.Start());
        m_Templates = orbisk::ProgramFolder().parent_path() / "Templates";
        const std::filesystem::path bin = m_Folder / "bin";
        ASSERT_TRUE(m_Machine.WriteHardwareFile(bin));
        orbisk::SetProgramFolder(bin);
        m_Brascot.profile.SetString("Settings", "TemplateDir", m_Templates.string());
        m_Brascot.profile.SetString("Settings", "TestWorkingDir", (m_Folder / "Data").string());
    }
    void TearDown() override
    {
        if (m_Frame != nullptr) {
            EXPECT_TRUE(m_Brascot.CloseAll());
        }
        orbisk::SetProgramFolder({});
        orbisk::ScratchFolder::TearDown();
    }

    // Starts the program; false when it did not start.
    bool Start()
    {
        m_Frame = m_Brascot.Start();
        return m_Frame != nullptr;
    }
    // Writes "<name>/<name>.tst" from a template, as Collect New does, and
    // opens it with its worker running; null when it did not open.
    CBrascotDoc* OpenFromTemplate(const std::string& name, const std::filesystem::path& templateFile)
    {
        const std::filesystem::path folder = m_Folder / "Data" / name;
        std::filesystem::create_directories(folder / "Logs");
        const std::filesystem::path test = folder / (name + ".tst");
        std::filesystem::copy_file(templateFile, test);
        m_Brascot.app.m_LogStem = (folder / "Logs" / name).string();
        CBrascotDoc* document = m_Brascot.Open(test);
        if (document != nullptr)
            document->StartTestThread();
        return document;
    }

    // The machine goes last: the program's tests close before it.
    EmulatedMachine m_Machine;
    StartedBrascot m_Brascot;
    CMainFrame* m_Frame = nullptr;
    std::filesystem::path m_Templates; // the shipped templates
};

// The program on the emulated second-generation controller.
class Gen2ProgramUiTest : public EmulatedProgramUiTest
{
protected:
    Gen2ProgramUiTest() : EmulatedProgramUiTest(EmulatedController::SecondGeneration) {}

    template <class F> void Machine(F change) { m_Machine.Change(change); }
};

} // namespace brascot
