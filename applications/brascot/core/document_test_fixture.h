#pragma once

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/recording_windows.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "devices/controller_system.h"
#include "devices/vt_controller.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "platform/serial_port_list.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brascot {

// A port list that counts how often it was asked, from any thread.
class CountingPortList final : public orbisk::SerialPortList
{
public:
    explicit CountingPortList(std::vector<orbisk::SerialPortInfo> ports = {}) : m_Ports(std::move(ports)) {}
    std::vector<orbisk::SerialPortInfo> Enumerate() const override
    {
        ++m_Calls;
        return m_Ports;
    }
    std::vector<orbisk::SerialPortInfo> m_Ports;
    mutable std::atomic<int> m_Calls{0};
};

// The Save As Template dialog answered with one folder and name every time.
class FixedTemplateName final : public TemplateNamePrompt
{
public:
    explicit FixedTemplateName(TemplateChoice choice) : m_Choice(std::move(choice)) {}
    std::optional<TemplateChoice> Ask() override
    {
        ++m_Asked;
        return m_Choice;
    }
    TemplateChoice m_Choice;
    int m_Asked = 0;
};

// Tests of opening a test document: the application started on recording
// windows in a scratch folder, scripted answers, a manual clock. The port list
// and the program folder are the test's to set; they are restored afterwards.
class DocumentTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        m_App.InitInstance(m_Windows, {0}, [](bool) {});
        m_Timers.Advance(0);
        m_Windows.m_Calls.clear();
    }
    void TearDown() override
    {
        m_App.CloseAllDocuments();
        m_Timers.Advance(0);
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

    // The collection of a new test on the hardware file beside the programs.
    std::unique_ptr<orbisk::Collection> NewTest()
    {
        std::unique_ptr<orbisk::Collection> collection;
        std::string token;
        orbisk::CollectionFile file;
        EXPECT_EQ(file.Load(collection, orbisk::ProgramFolder() / "Hardware.ini", "", token, true), 1);
        return collection;
    }
    // Writes a test folder as the headless driver does (the test file and its
    // Logs folder, where the next opened test logs).
    std::filesystem::path SaveTest(const std::string& name, orbisk::Collection& collection)
    {
        const std::filesystem::path folder = m_Folder / name;
        std::filesystem::create_directories(folder / "Logs");
        const std::filesystem::path test = folder / (name + ".tst");
        orbisk::CollectionFile file;
        EXPECT_EQ(file.Save(test, collection), 1);
        m_App.m_LogStem = (folder / "Logs" / name).string();
        return test;
    }

    // Opens a test file as Collect New and the command line do; null when the
    // open failed.
    CBrascotDoc* Open(const std::filesystem::path& test)
    {
        CBrascotDoc* opened = nullptr;
        bool answered = false;
        m_App.OpenDocumentFile(test, [&](CBrascotDoc* document) {
            opened = document;
            answered = true;
        });
        EXPECT_TRUE(answered);
        return opened;
    }

    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    ManualDeferredCalls m_Timers;
    CBrascotApp m_App{m_Profile, m_Ui, m_Timers};
    RecordingWindows m_Windows;
};

} // namespace brascot
