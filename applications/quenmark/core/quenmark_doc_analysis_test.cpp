// The test document's specimen logs, its own analysis files and the named
// analysis templates.
#include "quenmark/core/analysis_test_tabs.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/quenmark_view_core.h"

#include "collections/multi_set_protocol.h"
#include "devices/axis_info_log.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <fstream>

namespace quenmark {
namespace {

namespace fs = std::filesystem;
using orbisk::test::ReadFileBytes;

// The document's view with both stub tabs as plain members: a test sets axes and graph counts on
// them before a save and reads afterwards which layouts and templates the document applied to
// them.
struct StubView final : CQuenmarkViewCore
{
    test::StubDataTab data;
    test::StubImageTab image;
    // The getter is const but has to hand out a tab that can be changed. The cast is sound because
    // the fixture's view object is itself not const.
    IDataTab* GetDataView() const override { return const_cast<test::StubDataTab*>(&data); }
    IImageTab* GetImageView() const override { return const_cast<test::StubImageTab*>(&image); }
    IResultsTab* GetResultsView() const override { return nullptr; }

protected:
    int CreateResultsTab() override { return 2; }
    void ActivateTab(int) override {}
};

// A copy of the other platform's test (one set, "Dehnung 37°C") under a root
// whose "Analysis" folder holds the named set-ups once they are saved.
class QuenmarkDocAnalysisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The running test's name goes into the root folder, so tests run side by side in separate
        // processes do not delete each other's files.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Root = fs::path(::testing::TempDir()) / ("quenmark_doc_analysis_" + name);
        m_Folder = m_Root / "Run1";
        // An aborted run may have left its folder behind. It has to go before the copy, because
        // fs::copy without an overwrite option fails on a file that is already there.
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
        fs::copy((orbisk::test::TestDataDir() / "OtherPlatformTest"), m_Folder, fs::copy_options::recursive);
        // These two paths are only named here, not created. The saving test relies on that to show
        // that the document makes both folders itself.
        m_Templates = m_Root / "Analysis" / "Templates";
        m_Preferences = m_Root / "Analysis" / "Preferences";
    }
    void TearDown() override { fs::remove_all(m_Root); }

    // Kept apart from SetUp so that a test can first put analysis files or logs into the folder,
    // which the document then finds while opening.
    void Open()
    {
        ASSERT_TRUE(
            m_Doc.OnOpenDocument(m_Folder / "Run1.tst", m_Ui, orbisk::ProgramFolder() / "Hardware.ini", {}));
        m_Doc.SetView(&m_View);
        m_Doc.SetNamedTemplateFolders(m_Templates, m_Preferences);
        // Stands in for the dialog. The name is read from the fixture at the time of the call, so
        // a test can change the answer between two commands, and the load flag is recorded to show
        // which command asked.
        m_Doc.Dialogs().chooseAnalysisTemplate = [this](bool load) {
            m_Modes.push_back(load);
            return m_Name;
        };
    }
    // Binary mode keeps the line ends exactly as given on every platform. The temporary stream
    // closes at the end of the statement, so the file is complete when this returns.
    void WriteFile(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Collects the texts of the message boxes recorded since the fixture was made. Nothing is
    // cleared in between, so an empty result means that the user was told nothing up to this
    // point.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const orbisk::MessageBoxRequest& request : m_Ui.Questions())
            texts.push_back(request.text);
        return texts;
    }

    fs::path m_Root;
    fs::path m_Folder;
    fs::path m_Templates;
    fs::path m_Preferences;
    orbisk::HeadlessUiService m_Ui;
    StubView m_View;
    CQuenmarkDoc m_Doc;
    // The dialog's answer. An empty string stands for Cancel.
    std::string m_Name = "Biaxial";
    // One entry for each time the dialog was asked: true for loading, false for saving.
    std::vector<bool> m_Modes;
};

// One filter line and one axis line that fit the copied test, which is why the tests expect
// exactly one chart filter and one axis pair from it.
const char* const kFittingTemplate =
    "FILTER,1,1,Dehnung,All,Stretch,All,3,0,0,0,0\nAXIS,Time (S),XForce (mN)\n";

// Both files have to be in place before opening. The expected graph count 3 comes from the
// DATALAYOUT line and the spacing 50 from the second value of the GRID line.
TEST_F(QuenmarkDocAnalysisTest, OpeningReadsTheTestsOwnPairWithoutApplyingIt)
{
    WriteFile(m_Folder / "Analysis" / "preferences.lay", "DATALAYOUT,3\nGRID,1,50,0,0,255,1\n");
    WriteFile(m_Folder / "Analysis" / "template.cfrs", kFittingTemplate);
    Open();
    EXPECT_EQ(m_Doc.GetLayoutPreferences().graphCount, 3);
    EXPECT_EQ(m_Doc.GetLayoutPreferences().overlays.grid.spacing, 50);
    ASSERT_EQ(m_Doc.GetAnalysisTemplate().chartFilters.size(), 1u);
    EXPECT_EQ(m_Doc.GetAnalysisTemplate().axisPairs.size(), 1u);
    EXPECT_TRUE(m_View.data.layoutsApplied.empty());
    EXPECT_TRUE(m_View.data.templatesApplied.empty());
    EXPECT_TRUE(Messages().empty());
}

// Unlike the fitting template, the filter names \"Other\", which is not the copied test's
// \"Dehnung\". The whole template is dropped, its axis pair included, though the AXIS line is the
// same as in the fitting one.
TEST_F(QuenmarkDocAnalysisTest, OpeningWithATemplateThatDoesNotFitSaysSoAndOpensWithoutIt)
{
    WriteFile(m_Folder / "Analysis" / "template.cfrs",
              "FILTER,1,3,Other,All,All,All,3,0,0,0,0\nAXIS,Time (S),XForce (mN)\n");
    Open();
    EXPECT_TRUE(m_Doc.GetAnalysisTemplate().axisPairs.empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Template doesn't work with the current test protocol. "
                                                   "Please select a different template."});
    // The test's own file stays until the user changes the set-up.
    EXPECT_NE(ReadFileBytes(m_Folder / "Analysis" / "template.cfrs"), "");
}

TEST_F(QuenmarkDocAnalysisTest, SavingTheTestsOwnPairMakesItsAnalysisFolder)
{
    Open();
    // Without this check the test could pass on a folder that came with the copied data.
    ASSERT_FALSE(fs::exists(m_Folder / "Analysis"));
    m_View.data.axes = {{"Time (S)", "XForce (mN)"}};
    EXPECT_TRUE(m_Doc.SaveTestAnalysisTemplate());
    EXPECT_TRUE(m_Doc.SaveLayoutPreferences());
    EXPECT_EQ(ReadFileBytes(m_Folder / "Analysis" / "template.cfrs"), "AXIS,Time (S),XForce (mN)\n");
    // Only the first line is compared: \"DATALAYOUT,2\" has 12 characters and the line feed is the
    // 13th.
    EXPECT_EQ(ReadFileBytes(m_Folder / "Analysis" / "preferences.lay").substr(0, 13), "DATALAYOUT,2\n");
}

TEST_F(QuenmarkDocAnalysisTest, SavingANamedSetUpMakesBothFoldersAndReplacesAnEarlierOne)
{
    Open();
    m_View.data.axes = {{"Time (S)", "XForce (mN)"}};
    m_Doc.OnSaveAnalysisTemplate();
    EXPECT_EQ(m_Modes, std::vector<bool>{false});
    EXPECT_EQ(ReadFileBytes(m_Templates / "Biaxial.cfrs"), "AXIS,Time (S),XForce (mN)\n");
    EXPECT_EQ(ReadFileBytes(m_Preferences / "Biaxial.lay").substr(0, 13), "DATALAYOUT,2\n");

    // The second save uses the same name with another axis and another graph count. Comparing the
    // complete template file shows that it was replaced and not appended to.
    m_View.data.axes = {{"Time (S)", "YForce (mN)"}};
    m_View.data.graphCount = 4;
    m_Doc.OnSaveAnalysisTemplate();
    EXPECT_EQ(ReadFileBytes(m_Templates / "Biaxial.cfrs"), "AXIS,Time (S),YForce (mN)\n");
    EXPECT_EQ(ReadFileBytes(m_Preferences / "Biaxial.lay").substr(0, 13), "DATALAYOUT,4\n");

    // Cancel, and a name that would leave the folders, write nothing.
    for (const char* name : {"", "../Escape"}) {
        m_Name = name;
        m_Doc.OnSaveAnalysisTemplate();
    }
    // Joined to the templates folder, \"../Escape\" would end up one level higher, directly in
    // \"Analysis\", so that is where a stray file would show.
    EXPECT_FALSE(fs::exists(m_Root / "Analysis" / "Escape.cfrs"));
    EXPECT_EQ(fs::directory_iterator(m_Templates)->path().filename(), "Biaxial.cfrs");
    EXPECT_FALSE(fs::exists(m_Folder / "Analysis")); // the test's own pair is not touched
}

TEST_F(QuenmarkDocAnalysisTest, LoadingANamedSetUpAppliesWhatItsFoldersHold)
{
    Open();
    WriteFile(m_Preferences / "Biaxial.lay", "DATALAYOUT,3\n");
    m_Doc.OnLoadAnalysisTemplate(); // no templates folder: only the layout
    EXPECT_EQ(m_Modes, std::vector<bool>{true});
    ASSERT_EQ(m_View.data.layoutsApplied.size(), 1u);
    EXPECT_EQ(m_View.data.layoutsApplied[0].graphCount, 3);
    EXPECT_EQ(m_View.image.applied.size(), 1u);
    EXPECT_TRUE(m_View.data.templatesApplied.empty());

    // With the preferences gone and the template written, the second load finds just the other
    // half of the set-up.
    fs::remove_all(m_Preferences);
    WriteFile(m_Templates / "Biaxial.cfrs", kFittingTemplate);
    m_Doc.OnLoadAnalysisTemplate(); // no preferences folder: only the template
    // The stub's lists grow over both loads, so a count that is still 1 means that the second load
    // applied no layout.
    EXPECT_EQ(m_View.data.layoutsApplied.size(), 1u);
    ASSERT_EQ(m_View.data.templatesApplied.size(), 1u);
    EXPECT_EQ(m_View.data.templatesApplied[0].chartFilters.size(), 1u);
    // Neither is kept as the test's own.
    EXPECT_TRUE(m_Doc.GetAnalysisTemplate().axisPairs.empty());
    EXPECT_EQ(m_Doc.GetLayoutPreferences(), LayoutPreferences());
}

TEST_F(QuenmarkDocAnalysisTest, SpecimenLogsRoundTripAndAnUnwritableFolderIsTold)
{
    Open();
    SpecimenDimensions dimensions;
    // Shape, size, thickness and gauge length all differ from one another, and the two units
    // differ as well, so values written in the wrong place would show in the expected log text.
    dimensions.m_Shape = SpecimenDimensions::Rectangular;
    dimensions.m_Size = 2000;
    dimensions.m_Thickness = 500;
    dimensions.m_CrossSectionUnit = kUnitMicrometre;
    dimensions.m_GaugeLength = 10;
    dimensions.m_LengthUnit = kUnitMillimetre;
    m_Doc.Test().SetDimensions(dimensions);
    m_Doc.Test().SetImageScale(2.5);
    m_Doc.Test().SetComments("first\r\nsecond\r\n");
    EXPECT_TRUE(m_Doc.SaveDimensionsLog());
    EXPECT_TRUE(m_Doc.SaveImageScaleLog());
    EXPECT_TRUE(m_Doc.SaveCommentsLog());
    // The test's log came from the other platform: its line ends stay.
    EXPECT_EQ(ReadFileBytes(m_Folder / "Logs" / "Run1_Dimensions.log"),
              "0\r\n2000.000000\t500.000000\t0\r\n10.000000\t1\r\n");
    EXPECT_EQ(ReadFileBytes(m_Folder / "Logs" / "Run1_ImageScale.log"), "2.5");

    // Overwrites the values in memory, so that the checks below can only succeed with what the
    // three loads read back from the files.
    m_Doc.Test().SetDimensions(SpecimenDimensions());
    m_Doc.Test().SetImageScale(1);
    m_Doc.Test().SetComments("");
    m_Doc.LoadDimensionsLog();
    m_Doc.LoadImageScaleLog();
    m_Doc.LoadCommentsLog();
    EXPECT_EQ(m_Doc.Test().GetDimensions().m_GaugeLength, 10);
    EXPECT_EQ(m_Doc.Test().GetImageScale(), 2.5);
    // The comments were set with CR LF and come back with LF alone, the form the document keeps in
    // memory after loading.
    EXPECT_EQ(m_Doc.Test().GetComments(), "first\nsecond\n");
    EXPECT_TRUE(Messages().empty());

    fs::remove_all(m_Folder / "Logs");
    // A plain file named \"Logs\" makes it impossible to create anything below that path, whatever
    // rights the user running the tests has.
    WriteFile(m_Folder / "Logs", "a file where the folder was");
    m_Doc.Test().SetComments("edited");
    EXPECT_FALSE(m_Doc.SaveCommentsLog());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot write file:\n" +
                                                   (m_Folder / "Logs" / "Run1_Comments.log").string()});
    // A failed save must not cost the user the text: the edit stays in memory.
    EXPECT_EQ(m_Doc.Test().GetComments(), "edited");
}

// With an axis table the controller system decides about millimetres. Without one, for this
// biaxial test, the answer comes from the profile setting.
TEST_F(QuenmarkDocAnalysisTest, MillimetresByTheMachineOrTheProfile)
{
    // The test's second-generation controller with its axis information.
    std::vector<orbisk::ControllerAxis> axes(2);
    axes[0].SetName("X");
    axes[1].SetName("Y");
    ASSERT_TRUE(orbisk::WriteAxisInfoLog(m_Folder / "Logs" / "Run1_AxisInfo.log", axes));
    Open();
    ASSERT_TRUE(m_Doc.Test().HasAxisTable());
    // The system type is a global shared with the other tests in the program, so it is put back
    // below. The checks in between use EXPECT, which does not return early, so the restoring line
    // is reached after a failed check too.
    const int32_t before = orbisk::ControllerSystemType;
    orbisk::ControllerSystemType = orbisk::kSystemPryllox;
    EXPECT_FALSE(m_Doc.UsesMillimetreUnits());
    orbisk::ControllerSystemType = orbisk::kSystemNubrenta;
    EXPECT_TRUE(m_Doc.UsesMillimetreUnits());
    orbisk::ControllerSystemType = before;

    // A second-generation biaxial test without its axis information.
    fs::remove(m_Folder / "Logs" / "Run1_AxisInfo.log");
    // The table read at opening is still in memory after its log is removed. Reading the folder
    // again with the changed location makes the test lose it.
    StoredTestLocation location = m_Doc.Test().GetLocation();
    location.collectionType = orbisk::kBiaxialCollectionType;
    location.controllerType = orbisk::kDeviceVtGen2;
    ASSERT_EQ(m_Doc.Test().ReadTestFolder(location, m_Ui), kOpenOk);
    ASSERT_FALSE(m_Doc.Test().HasAxisTable());
    orbisk::InMemorySettingsStore profile;
    m_Doc.SetProfile(profile);
    EXPECT_FALSE(m_Doc.UsesMillimetreUnits());
    // The setting is added after SetProfile and still has to take effect, so the document cannot
    // go by values read at that call.
    profile.SetInt("Settings", "SpecimenUnitsMillimetres", 1);
    EXPECT_TRUE(m_Doc.UsesMillimetreUnits());
}

// The command is available only while a renamer callback is set. Without one it does nothing, and
// with one it passes the test's folder, not the path of the .tst file.
TEST_F(QuenmarkDocAnalysisTest, TestRenamerGetsTheTestFolder)
{
    Open();
    EXPECT_FALSE(m_Doc.CanRenameTest());
    m_Doc.OnTestRenamer(); // nothing to run
    fs::path given;
    m_Doc.Dialogs().renameTest = [&given](const fs::path& folder) { given = folder; };
    EXPECT_TRUE(m_Doc.CanRenameTest());
    m_Doc.OnTestRenamer();
    EXPECT_EQ(given, m_Folder);
}

} // namespace
} // namespace quenmark
