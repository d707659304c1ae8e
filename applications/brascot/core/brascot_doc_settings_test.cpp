#include "brascot/core/brascot_doc.h"

#include "brascot/core/command_ids.h"
#include "brascot/core/data_output_settings.h"
#include "brascot/core/document_test_fixture.h"
#include "brascot/core/hardware_sheet.h"
#include "collections/collection.h"
#include "devices/controller_command.h"
#include "devices/vt_controller.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brascot {
namespace {

namespace fs = std::filesystem;

class BrascotDocSettingsTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // An empty port list keeps the tests independent of the serial ports on the machine that
        // runs them.
        orbisk::SetSerialPortList(
            std::make_shared<orbisk::FixedSerialPortList>(std::vector<orbisk::SerialPortInfo>{}));
        m_Document = Open(SaveTest("Run1", *NewTest()));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_Document
        // without a check of their own.
        ASSERT_NE(m_Document, nullptr);
        m_Document->m_bExecuteEnabled = true;
    }

    CBrascotDoc* m_Document = nullptr;
};

// The sheet as a person leaves it: with OK or Cancel the document sees the same.
class RecordingSheet final : public HardwareSettingsPrompt
{
public:
    void Show(HardwareSheetContext& context) override
    {
        // The word has to be read in here: by the time the command returns, the controller is back
        // at kCommandNone.
        m_CommandWord = context.controller->GetCommandWord();
        m_Pages = context.pages;
        m_Camera = context.camera != nullptr;
    }
    int32_t m_CommandWord = -1;
    std::vector<HardwarePage> m_Pages;
    bool m_Camera = false;
};

TEST_F(BrascotDocSettingsTest, TheSheetHoldsTheControllerWhileOpen)
{
    RecordingSheet sheet;
    CommandState state;
    m_Document->UpdateCommands(state);
    EXPECT_FALSE(state.Get(ID_HARDWARE_SETTINGS).enabled) << "no sheet built";
    m_App.m_HardwareSettingsPrompt = &sheet;
    // Cleared so that the second answer does not rest on what the first pass left behind.
    state.Reset();
    m_Document->UpdateCommands(state);
    EXPECT_TRUE(state.Get(ID_HARDWARE_SETTINGS).enabled);

    ASSERT_TRUE(m_Document->OnCommand(ID_HARDWARE_SETTINGS));
    EXPECT_EQ(sheet.m_CommandWord, orbisk::kCommandHold);
    EXPECT_EQ(m_Document->GetController()->GetCommandWord(), orbisk::kCommandNone);
    // The simulated machine: a camera, a simulated controller (no motor pages).
    EXPECT_TRUE(sheet.m_Camera);
    EXPECT_EQ(sheet.m_Pages.front(), HardwarePage::Camera);
    m_App.m_HardwareSettingsPrompt = nullptr;
}

TEST_F(BrascotDocSettingsTest, ARefusingPropertyPageStopsTheSave)
{
    m_Windows.m_Views.m_PropertyPagesValid = false;
    const fs::path target = m_Folder / "Copy.tst";
    EXPECT_FALSE(m_Document->OnSaveDocument(target));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(m_Ui.Questions().empty());
    // The same target now saves, which shows that the refusing page alone stopped the first
    // attempt.
    m_Windows.m_Views.m_PropertyPagesValid = true;
    EXPECT_TRUE(m_Document->OnSaveDocument(target));
}

// Answers "Data Output Settings" with OK on the values it is given, or Cancel.
class ScriptedDataOutput final : public DataOutputPrompt
{
public:
    void Ask(DataOutputSettings& settings) override
    {
        // Noted before the Cancel check, so the opening values are known whichever way the dialog
        // ends.
        m_Opened = {settings.format, settings.quality, settings.subFolder};
        if (!m_Ok)
            return;
        settings.format = m_Format;
        settings.quality = m_Quality;
        settings.subFolder = m_SubFolder;
        // Accept works on the fields set just above. Its result replaces the old messages, so one
        // dialog object can serve several runs.
        m_Messages = settings.Accept();
    }
    bool m_Ok = false;
    int m_Format = 0;
    int m_Quality = 0;
    bool m_SubFolder = false;
    std::tuple<int, int, bool> m_Opened;
    std::vector<std::string> m_Messages;
};

TEST_F(BrascotDocSettingsTest, CancelledDataOutputStillSetsTheFormatFromTheProfile)
{
    m_App.SetDataFormat(0);
    ScriptedDataOutput dialog;
    m_App.m_DataOutputPrompt = &dialog;
    // Differs from the application's 0 on purpose: only then does the 0 expected below prove that
    // the format was set.
    m_Document->GetCollection()->m_DataFileFormat = 1;
    m_Document->OnCommand(ID_DATA_OUTPUT);
    EXPECT_EQ(dialog.m_Opened, std::make_tuple(0, 90, true));
    EXPECT_EQ(m_Document->GetCollection()->m_DataFileFormat, 0);
    EXPECT_EQ(m_App.GetImageQuality(), 90);
    EXPECT_EQ(m_Profile.GetString("DataPreferences", "ImageQuality", "none"), "none") << "nothing written";
    m_App.m_DataOutputPrompt = nullptr;
}

TEST_F(BrascotDocSettingsTest, DataOutputKeepsImagesWhenTheSubfolderIsCleared)
{
    orbisk::Collection& collection = *m_Document->GetCollection();
    collection.m_TestFolder = m_Folder / "Run1";
    const fs::path images = collection.m_TestFolder / "Images";
    ScriptedDataOutput dialog;
    dialog.m_Ok = true;
    dialog.m_Format = 1;
    dialog.m_Quality = 75;
    dialog.m_SubFolder = true;
    // The dialog is passed in directly here, so there is no application pointer to reset.
    m_Document->OnDataOutput(&dialog);
    EXPECT_TRUE(dialog.m_Messages.empty());
    EXPECT_TRUE(fs::is_directory(images));
    EXPECT_EQ(m_App.GetImageQuality(), 75);
    EXPECT_EQ(m_App.GetDataFormat(), 1);
    EXPECT_EQ(collection.m_DataFileFormat, 1);
    EXPECT_EQ(collection.m_ImagesInSubFolder, 1);

    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next run looks at the folder.
    std::ofstream(images / "Image0001.jpg") << "jpeg";
    dialog.m_SubFolder = false;
    m_Document->OnDataOutput(&dialog);
    EXPECT_EQ(collection.m_ImagesInSubFolder, 0);
    EXPECT_EQ(m_App.GetImageSubFolder(), 0);
    // Fatal, because the next line indexes the first message.
    ASSERT_EQ(dialog.m_Messages.size(), 1u);
    EXPECT_NE(dialog.m_Messages[0].find("holds files"), std::string::npos);
    EXPECT_TRUE(fs::exists(images / "Image0001.jpg"));

    fs::remove(images / "Image0001.jpg");
    // The setting is already off; running again with the same answers still removes the folder now
    // that it is empty.
    m_Document->OnDataOutput(&dialog);
    EXPECT_TRUE(dialog.m_Messages.empty());
    EXPECT_FALSE(fs::exists(images)) << "an empty folder goes";
}

TEST_F(BrascotDocSettingsTest, DataOutputSaysWhenTheFolderCannotBeMade)
{
    orbisk::Collection& collection = *m_Document->GetCollection();
    collection.m_TestFolder = m_Folder / "Run1";
    // A regular file with the folder's name makes creating the directory fail.
    std::ofstream(collection.m_TestFolder / "Images") << "a file in the way";
    ScriptedDataOutput dialog;
    dialog.m_Ok = true;
    dialog.m_SubFolder = true;
    m_Document->OnDataOutput(&dialog);
    ASSERT_EQ(dialog.m_Messages.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(dialog.m_Messages[0].rfind("The folder could not be created:\n", 0), 0u);

    DataOutputSettings settings(m_App, collection);
    // Both ends of the range, 0 and 100, are accepted, while 101 and -1 are refused. The first
    // entry spells out std::pair so that the type of the list can be deduced.
    for (const auto& [quality, refused] : {std::pair{0, false}, {100, false}, {101, true}, {-1, true}}) {
        settings.quality = quality;
        EXPECT_EQ(settings.QualityError().empty(), !refused) << quality;
    }
}

} // namespace
} // namespace brascot
