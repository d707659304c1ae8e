/*
 * Checks the tracking editor's rules against a real folder of files, an in-memory settings store
 * and a UI service whose questions can be read back. The fixture writes the folder before each
 * test and makes the document on first use, so a test that needs preferences puts them in the
 * store first and then opens an editor. Editors on one document share its points and tracking sets
 * but not their fields. Two tests write a set with one editor, drop the document and read the set
 * back through a new one.
 */
#include "review/tracking_editor_model.h"

#include "review/object_data.h"
#include "review/test_folder_document.h"
#include "review/tracking_runner.h"
#include "review/tracking_set_file.h"

#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"
#include "platform/ui_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>

namespace review {
namespace {

namespace fs = std::filesystem;

// A recorded test "Run7" with five images in its "Images" folder.
class TrackingEditorModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process number keeps test programs that run at the same time out of each other's
        // folders. The last part, "Run7", comes back as the suggested set name in the preferences
        // test.
        m_Dir =
            fs::temp_directory_path() / ("tracking_editor_model_test_" + std::to_string(::getpid())) / "Run7";
        // Tests run by one process share this path, so what an aborted test left behind must go
        // before the files are written.
        fs::remove_all(m_Dir.parent_path());
        fs::create_directories(m_Dir / "Images");
        std::ofstream(m_Dir / "Run7.tst") << "test";
        // Gives Run7.000001.000.jpg to Run7.000005.000.jpg. The files hold one letter and no
        // pixels, so tests can check names and lists but not image content.
        for (int i = 1; i <= 5; ++i)
            std::ofstream(m_Dir / "Images" / ("Run7.00000" + std::to_string(i) + ".000.jpg")) << "x";
    }
    void TearDown() override { fs::remove_all(m_Dir.parent_path()); }

    // Built on the first call and kept, so files and preferences set up before that call are in
    // place when the document is made. After m_Document.reset() the next call makes a new one from
    // the folder, and editors made earlier must not be used any more because they refer to the old
    // one.
    TestFolderDocument& Document()
    {
        if (!m_Document)
            m_Document = std::make_unique<TestFolderDocument>(m_Dir, m_Profile);
        return *m_Document;
    }

    // Makes a new editor with its own fields over the current document; the caller still has to
    // call Open() to fill them.
    TrackingEditorModel Editor(bool editing = false, const std::string& setName = {})
    {
        return TrackingEditorModel(Document(), m_Ui, "Brascot", editing, setName);
    }

    fs::path m_Dir;
    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    // Declared after the settings store it is built with, so it is destroyed first.
    std::unique_ptr<TestFolderDocument> m_Document;
};

TEST(TrackingName, SuggestionsCountOnAndSkipExistingSets)
{
    std::set<std::string> existing;
    // Captures the set by reference, so assigning new names to `existing` below changes what the
    // later calls are told.
    const auto exists = [&existing](const std::string& name) { return existing.count(name) > 0; };
    EXPECT_EQ(NextUniqueTrackingName("Grid A", exists), "Grid A_2");
    EXPECT_EQ(NextUniqueTrackingName("Grid9", exists), "Grid10");
    // The digits are read as a number, so the leading zeros are lost: 007 is 7, and the next name
    // ends in 8.
    EXPECT_EQ(NextUniqueTrackingName("Run007", exists), "Run8");
    EXPECT_EQ(NextUniqueTrackingName("", exists), "");
    // With Grid10 taken the counting goes on from the candidate, to 11, and does not append "_2"
    // to it.
    existing = {"Grid10"};
    EXPECT_EQ(NextUniqueTrackingName("Grid9", exists), "Grid11");
    existing = {"Grid A_2", "Grid A_3"};
    EXPECT_EQ(NextUniqueTrackingName("Grid A", exists), "Grid A_4");
    // A number too large to count on is followed by "_2".
    EXPECT_EQ(NextUniqueTrackingName("N99999999999999999999", exists), "N99999999999999999999_2");
}

TEST_F(TrackingEditorModelTest, AnEmptyProfileGivesTheSettingsFallbacksAndResetGivesTheBuiltInDefaults)
{
    TrackingEditorModel editor = Editor();
    editor.Open();
    // A reference and not a copy: the checks after ResetDefaults() see the changed fields through
    // it.
    const TrackingEditorFields& f = editor.m_Fields;
    EXPECT_EQ(f.searchX, 25);
    EXPECT_EQ(f.searchY, 13);
    EXPECT_EQ(f.templateX, 31);
    EXPECT_EQ(f.templateY, 31);
    EXPECT_EQ(f.degreeRange, 6.0);
    EXPECT_EQ(f.angleIncrement, 1.0);
    // Without the test's sample sizes a new set starts without deformable templates.
    EXPECT_FALSE(f.deformableTemplates);
    EXPECT_FALSE(editor.Controls().deformableEnabled);
    EXPECT_TRUE(f.name.empty());
    EXPECT_TRUE(f.sources.empty());

    editor.m_Fields.degreeRange = 7.5;
    editor.m_Fields.hybridEvery = 3;
    editor.SetAsDefault();
    // Doubles are stored as text with six decimals, so a stored 7.5 reads "7.500000".
    EXPECT_EQ(m_Profile.GetString("TrackingSettings", "m_degreeRange", ""), "7.500000");
    EXPECT_EQ(m_Profile.GetString("TrackingSettings", "m_SearchX", ""), "25");

    // The built-in defaults differ from the fallbacks of an empty profile: the search area is 13
    // by 25 here and 25 by 13 after Open(). The range returns to 6.0 from 7.5, while hybridEvery
    // is left alone and keeps the 3 set above.
    editor.ResetDefaults();
    EXPECT_EQ(f.searchX, 13);
    EXPECT_EQ(f.searchY, 25);
    EXPECT_EQ(f.degreeRange, 6.0);
    EXPECT_EQ(f.hybridEvery, 3);
}

TEST_F(TrackingEditorModelTest, PreferencesNameTheSetAfterTheFolderAndTakeEveryImage)
{
    // Must be in the store before Editor() is called, since that call makes the document and
    // Open() reads the preferences.
    m_Profile.SetInt("TrackingSettings", "m_trackingNamePref", 1);
    m_Profile.SetInt("TrackingSettings", "m_imagesPref", 1);
    m_Profile.SetInt("TrackingSettings", "m_PointsOperation", 1);
    TrackingEditorModel editor = Editor();
    editor.Open();
    EXPECT_EQ(editor.m_Fields.name, "Run7");
    // The first image becomes the source and the other four the targets. The lists hold display
    // names, without the "Run7." that the file names start with.
    EXPECT_EQ(editor.m_Fields.sources, std::vector<std::string>{"000001.000.jpg"});
    EXPECT_EQ(editor.m_Fields.targets, (std::vector<std::string>{"000002.000.jpg", "000003.000.jpg",
                                                                 "000004.000.jpg", "000005.000.jpg"}));
    // "Add" survives opening because the images preference has filled both lists; with an empty
    // list it would fall back to 0. The view's mode for it is 3, a numbering of its own.
    EXPECT_EQ(editor.m_Fields.pointsOperation, 1);
    EXPECT_EQ(Document().m_PointMode, 3);
}

TEST_F(TrackingEditorModelTest, EnableRulesFollowRotationIndependenceAndTemplateSource)
{
    m_Profile.SetInt("TrackingSettings", "m_enableRotation", 1);
    TrackingEditorModel editor = Editor();
    editor.Open();
    // Rows give the three inputs, then the expected controls. Template size is off for rotation
    // without independence, range is on in just that case, and "Every" follows template source 2.
    // The last row shows that independence without rotation changes neither the group fields nor
    // the label.
    const struct
    {
        bool rotation, independently;
        int templateFrom;
        bool templateSize, groupFields, range, every;
        const char* label;
    } cases[] = {
        {false, false, 0, true, false, false, false, "Polygon Expand (pix)"},
        {true, false, 1, false, true, true, false, "Polygon Expand (pix)"},
        {true, true, 2, true, true, false, true, "Outside Margin (pix)"},
        {false, true, 2, true, false, false, true, "Polygon Expand (pix)"},
    };
    for (const auto& c : cases) {
        editor.m_Fields.includeRotation = c.rotation;
        editor.m_Fields.trackGroupPointsIndependently = c.independently;
        editor.m_Fields.templateFrom = c.templateFrom;
        const TrackingEditorControls controls = editor.Controls();
        // Names the failing row: the third one is traced as "truetrue2".
        SCOPED_TRACE(testing::Message() << c.rotation << c.independently << c.templateFrom);
        EXPECT_TRUE(controls.rotationShown);
        // The hybrid preference is not set, so the choice stays hidden even in the rows with
        // template source 2, where "Every" is still enabled.
        EXPECT_FALSE(controls.hybridShown);
        EXPECT_EQ(controls.templateSizeEnabled, c.templateSize);
        EXPECT_EQ(controls.groupFieldsEnabled, c.groupFields);
        EXPECT_EQ(controls.rangeEnabled, c.range);
        EXPECT_EQ(controls.everyEnabled, c.every);
        EXPECT_EQ(controls.expandLabel, c.label);
    }
}

TEST_F(TrackingEditorModelTest, PointToolsNeedBothImageListsAndHandTheModeToTheView)
{
    std::vector<std::pair<std::string, std::string>> shown;
    Document().m_OnSelectImages = [&shown](const std::string& a, const std::string& b) {
        shown.emplace_back(a, b);
    };
    TrackingEditorModel editor = Editor();
    editor.Open();
    editor.SetPointsOperation(1);
    EXPECT_EQ(editor.m_Fields.pointsOperation, 0);
    EXPECT_FALSE(editor.PrepareGrid());
    // One question from the refused "Add" and one from the refused grid. ASSERT stops the test
    // here, since indexing a shorter list below would be undefined.
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(m_Ui.Questions()[0].text, TrackingEditorModel::kSelectImagesFirst);
    EXPECT_EQ(m_Ui.Questions()[0].flags, orbisk::MB_OK | orbisk::MB_ICONWARNING);

    Document().m_SelectedImages = {"Run7.000002.000.jpg"};
    editor.SetSourceFromBrowser();
    // Chosen in descending order on purpose: the list has to come out sorted.
    Document().m_SelectedImages = {"Run7.000005.000.jpg", "Run7.000004.000.jpg"};
    editor.SetTargetsFromBrowser();
    // 000004 is in the list already and must not appear twice; 000003 is new and has to be sorted
    // in at the front.
    Document().m_SelectedImages = {"Run7.000004.000.jpg", "Run7.000003.000.jpg"};
    editor.AddTargetsFromBrowser();
    EXPECT_EQ(editor.m_Fields.sources, std::vector<std::string>{"000002.000.jpg"});
    EXPECT_EQ(editor.m_Fields.targets,
              (std::vector<std::string>{"000003.000.jpg", "000004.000.jpg", "000005.000.jpg"}));
    Document().m_SelectedImages.clear();
    editor.SetSourceFromBrowser(); // nothing selected: the source stays
    EXPECT_EQ(editor.m_Fields.sources.size(), 1u);

    editor.SetPointsOperation(2);
    // The operation and the view's mode are numbered differently: "Move" is 2 here and 1 in the
    // view, "Add" is 1 here and 3 in the view, and the grid below uses 4.
    EXPECT_EQ(Document().m_PointMode, 1);
    editor.SetPointsOperation(1);
    EXPECT_EQ(editor.m_Fields.pointsOperation, 1);
    EXPECT_EQ(Document().m_PointMode, 3);
    ASSERT_FALSE(shown.empty());
    // Adding points shows the source image on both sides, so the pair is the same file name twice,
    // now with its "Run7." prefix.
    EXPECT_EQ(shown.back(),
              std::make_pair(std::string("Run7.000002.000.jpg"), std::string("Run7.000002.000.jpg")));

    ASSERT_TRUE(editor.PrepareGrid());
    EXPECT_EQ(Document().m_PointMode, 4);
    // No rectangle drawn yet, one without width or height, one off the image:
    // no point is made, and the editor says why.
    for (const auto& rect : std::vector<std::array<int, 4>>{
             {0, 0, 0, 0}, {-1, -1, -1, -1}, {10, 10, 90, 10}, {10, 10, 10, 40}, {-5, 10, 90, 40}}) {
        std::copy(rect.begin(), rect.end(), Document().m_SelectionRect);
        // Counted anew for each rectangle, so that every refusal has to add exactly one question.
        const size_t asked = m_Ui.Questions().size();
        EXPECT_FALSE(editor.CreateGrid(9, 9)) << rect[0] << "," << rect[2] << "," << rect[3];
        ASSERT_EQ(m_Ui.Questions().size(), asked + 1);
        EXPECT_EQ(m_Ui.Questions().back().text, TrackingEditorModel::kDrawRectangleFirst);
        EXPECT_TRUE(Document().Structure().m_Points.empty());
    }
    // Left, top, right, bottom. Three by two points make the 6 checked below.
    const int drawn[4] = {0, 0, 100, 50};
    std::copy(std::begin(drawn), std::end(drawn), Document().m_SelectionRect);
    EXPECT_TRUE(editor.CreateGrid(3, 2));
    EXPECT_EQ(Document().Structure().m_Points.size(), 6u);
    // Drawn from right to left the rectangle still holds the grid.
    const int backwards[4] = {100, 50, 0, 0};
    std::copy(std::begin(backwards), std::end(backwards), Document().m_SelectionRect);
    EXPECT_TRUE(editor.CreateGrid(2, 2));
    // A second grid adds to the first: 6 points and 2 by 2 more make 10.
    EXPECT_EQ(Document().Structure().m_Points.size(), 10u);
    // The positions refer to the list before the call, and the repeated 2 counts once: of 000003,
    // 000004 and 000005 the first and last go. Removing one by one without regard to this would
    // hit the wrong entries.
    editor.DeleteTargets({0, 2, 2});
    EXPECT_EQ(editor.m_Fields.targets, std::vector<std::string>{"000004.000.jpg"});
    editor.DeleteAllPoints();
    EXPECT_TRUE(Document().Structure().m_Points.empty());
}

TEST_F(TrackingEditorModelTest, ARunWithoutPointsOrNameSaysWhatTheChecksFound)
{
    TrackingEditorModel editor = Editor();
    editor.Open();
    TrackingSet set;
    objectdata structure;
    // Returns nothing even though name, images and points are missing; what is wrong comes out in
    // RunTrackingSet.
    editor.PrepareRun(set, structure);
    TrackingEnvironment env;
    env.ui = &m_Ui;
    EXPECT_EQ(RunTrackingSet(false, set, env), -1);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    // The four findings arrive together in one question, one per line, and not as four questions.
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error:  Tracking Name is Required \n"
                                        "Error:  Source Image is Required \n"
                                        "Error:  Target Image(s) is Required \n"
                                        "Error:  No Points exist\n");
    // A run that ended with -1 must not add a set to the document.
    editor.FinishRun(-1);
    EXPECT_TRUE(Document().TrackingSets().empty());
}

TEST_F(TrackingEditorModelTest, EditingASetLoadsItUnderANewNameWithTheImagesTheTestHolds)
{
    // A set written as the editor writes it, one of whose targets the test lacks.
    {
        TrackingEditorModel writer = Editor();
        writer.Open();
        writer.m_Fields.name = "Grid9";
        writer.m_Fields.searchX = 41;
        writer.m_Fields.sources = {"000001.000.jpg"};
        // Five images exist, so 000009 is the target the test lacks; it is written to the set and
        // has to be dropped when the set is opened.
        writer.m_Fields.targets = {"000002.000.jpg", "000009.000.jpg", "000004.000.jpg"};
        Document().m_SelectionRect[2] = 60;
        Document().m_SelectionRect[3] = 40;
        ASSERT_TRUE(writer.CreateGrid(2, 2));
        TrackingSet set;
        objectdata structure;
        writer.PrepareRun(set, structure);
        fs::create_directories(m_Dir / "Tracking" / "Grid9");
        // Makes "Grid10" a set of the document, so the new name for Grid9 has to skip one number.
        fs::create_directories(m_Dir / "Tracking" / "Grid10");
        std::ofstream(m_Dir / "Tracking" / "Grid10" / "Grid10.trk") << "";
        ASSERT_TRUE(TrackingSetFileWrite(writer.TrackingSetPath("Grid9"), set));
        // The source image's points, written by PrepareRun as the set's first result.
        EXPECT_TRUE(fs::exists(m_Dir / "Tracking" / "Grid9" / "Run7.000001.000.O"));
    }
    // The sets are to be found again on disk by a new document. The writer went out of scope with
    // its block, so nothing refers to the old one.
    m_Document.reset();
    // Empties the points, so the 4 counted after Open() can only come from the stored set.
    Document().Structure().Clear();
    EXPECT_EQ(Document().TrackingSets(), (std::vector<std::string>{"Grid10", "Grid9"}));

    TrackingEditorModel editor = Editor(true, "Grid9");
    editor.Open();
    // Grid9 leads to Grid10, which exists, and so to Grid11.
    EXPECT_EQ(editor.m_Fields.name, "Grid11");
    EXPECT_EQ(editor.m_Fields.searchX, 41);
    EXPECT_EQ(editor.m_Fields.sources, std::vector<std::string>{"000001.000.jpg"});
    EXPECT_EQ(editor.m_Fields.targets, (std::vector<std::string>{"000002.000.jpg", "000004.000.jpg"}));
    EXPECT_EQ(Document().Structure().m_Points.size(), 4u);

    TrackingSet set;
    objectdata structure;
    editor.PrepareRun(set, structure);
    // The run remembers which set it was opened from, under the old name and not the new one.
    EXPECT_TRUE(set.fromOtherSet);
    EXPECT_EQ(set.otherSetName, "Grid9");
    EXPECT_EQ(set.sourceImage, "Run7.000001.000.jpg");
    EXPECT_EQ(set.imageDir, (m_Dir / "Images").string());
    editor.FinishRun(1);
    EXPECT_TRUE(Document().TrackingSetExists("Grid11"));
}

// "Load Settings": a set kept in the template folder lends its run
// parameters; the name, the images and the points the user has stay, and a
// file that cannot be read is told and changes nothing.
TEST_F(TrackingEditorModelTest, TemplateSettingsBringTheParametersAndLeaveNameImagesAndPoints)
{
    const fs::path templates = m_Dir.parent_path() / "Templates";
    Document().m_TemplateFolder = templates;
    fs::create_directories(templates / "Tracking");
    {
        TrackingEditorModel writer = Editor();
        writer.Open();
        writer.m_Fields.name = "Wide";
        writer.m_Fields.searchX = 61;
        writer.m_Fields.searchY = 45;
        writer.m_Fields.templateX = 21;
        writer.m_Fields.templateY = 17;
        writer.m_Fields.templateFrom = 1;
        writer.m_Fields.searchCenterAt = 1;
        writer.m_Fields.sources = {"000003.000.jpg"};
        writer.m_Fields.targets = {"000004.000.jpg"};
        Document().m_SelectionRect[2] = 60;
        Document().m_SelectionRect[3] = 40;
        // Nine points in the stored set against the four placed below, so a load that replaced the
        // points would show in the count.
        ASSERT_TRUE(writer.CreateGrid(3, 3));
        TrackingSet set;
        objectdata structure;
        writer.PrepareRun(set, structure);
        ASSERT_TRUE(TrackingSetFileWrite((templates / "Tracking" / "Wide.trk").string(), set));
    }
    m_Document.reset();
    // The new document does not have the folder that was set on the old one.
    Document().m_TemplateFolder = templates;
    TrackingEditorModel editor = Editor();
    editor.Open();
    EXPECT_EQ(editor.TemplateFolder(), templates);
    EXPECT_EQ(editor.TrackingFolderName(), "Tracking");
    editor.m_Fields.name = "Mine";
    editor.m_Fields.sources = {"000001.000.jpg"};
    editor.m_Fields.targets = {"000002.000.jpg"};
    Document().m_SelectionRect[2] = 30;
    Document().m_SelectionRect[3] = 30;
    ASSERT_TRUE(editor.CreateGrid(2, 2));
    const TrackingEditorFields before = editor.m_Fields;

    EXPECT_TRUE(editor.LoadTemplateSettings(templates / "Tracking" / "Wide.trk"));
    const TrackingEditorFields& f = editor.m_Fields;
    EXPECT_EQ(f.searchX, 61);
    EXPECT_EQ(f.searchY, 45);
    EXPECT_EQ(f.templateX, 21);
    EXPECT_EQ(f.templateY, 17);
    EXPECT_EQ(f.templateFrom, 1);
    EXPECT_EQ(f.searchCenterAt, 1);
    EXPECT_EQ(f.name, "Mine");
    EXPECT_EQ(f.sources, before.sources);
    EXPECT_EQ(f.targets, before.targets);
    EXPECT_EQ(Document().Structure().m_Points.size(), 4u);
    EXPECT_TRUE(m_Ui.Questions().empty());

    // Taken after the good load, so the failed one is compared with 61 and 1 and not with the
    // values from opening.
    const TrackingEditorFields loaded = editor.m_Fields;
    EXPECT_FALSE(editor.LoadTemplateSettings(templates / "Tracking" / "Gone.trk"));
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_NE(m_Ui.Questions()[0].text.find("Gone.trk"), std::string::npos);
    EXPECT_EQ(editor.m_Fields.searchX, loaded.searchX);
    EXPECT_EQ(editor.m_Fields.templateFrom, loaded.templateFrom);
    EXPECT_EQ(editor.m_Fields.name, "Mine");
}

} // namespace
} // namespace review
