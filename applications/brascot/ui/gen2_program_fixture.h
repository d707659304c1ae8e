#pragma once

#include "brascot/ui/started_app_fixture.h"
#include "devices/controller_system.h"
#include "devices/vt_controller.h"
#include "emulators/core/emulator.h"
#include "emulators/gen2/gen2_model.h"
#include "images/test_scratch_folder.h"
#include "platform/program_folder.h"
#include "platform/serial_port_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace brascot {

// The control program as main.cpp builds it, offscreen, on the emulated
// second-generation controller: the hardware file beside the program names it
// (found on the port list as the machine's USB port) and the simulated camera
// with its live window. Tests shape the machine before a test opens.
class Gen2ProgramUiTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        ASSERT_TRUE(m_Emulator.Start());
        orbisk::SetSerialPortList(
            std::make_shared<orbisk::FixedSerialPortList>(std::vector<orbisk::SerialPortInfo>{
                {"", "", "", "USB\\VID_03EB&PID_2404", false, "", m_Emulator.PortPath()}}));
        // Far shorter than a machine's wait, so that a fault ends a test soon,
        // yet long enough for an emulator sharing a busy computer's cores.
        orbisk::vtController::SetDefaultByteTimeoutMs(2000);
        m_Templates = orbisk::ProgramFolder().parent_path() / "Templates";
        const std::filesystem::path bin = m_Folder / "bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin / "Hardware.ini")
            << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\n"
               "BEGIN_DEVICES\n1\tvtGen2\tAutoDetectCOM\n\nBEGIN_CAMERAS\n1\tVirtualCamera\n\n"
               "BEGIN_DISPLAYS\n1\tVideo\t1\tLiveVideo\t640\t480\t0\t0\n";
        orbisk::SetProgramFolder(bin);
        m_Brascot.profile.SetString("Settings", "TemplateDir", m_Templates.string());
        m_Brascot.profile.SetString("Settings", "TestWorkingDir", (m_Folder / "Data").string());
    }
    void TearDown() override
    {
        if (m_Frame != nullptr) {
            EXPECT_TRUE(m_Brascot.CloseAll());
        }
        orbisk::SetSerialPortList(nullptr);
        orbisk::SetProgramFolder({});
        orbisk::vtController::SetDefaultByteTimeoutMs(0);
        // A connection reports the machine process-wide; other tests expect none.
        orbisk::ControllerSystemType = -1;
        orbisk::ControllerSubType = 255;
        orbisk::ControllerThirdCode = 255;
        orbisk::ControllerTestMode = -1;
        orbisk::ScratchFolder::TearDown();
    }

    template <class F> void Machine(F change)
    {
        auto lock = m_Emulator.LockModel();
        change(static_cast<emulators::Gen2Model&>(m_Emulator.Model()).State());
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

    // The emulator goes last: the program's tests close before it.
    emulators::Emulator m_Emulator{std::make_unique<emulators::Gen2Model>()};
    StartedBrascot m_Brascot;
    CMainFrame* m_Frame = nullptr;
    std::filesystem::path m_Templates; // the shipped templates
};

} // namespace brascot
