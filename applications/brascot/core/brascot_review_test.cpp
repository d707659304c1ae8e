/*
 * Opens recorded tests and imported images for review and checks what the document, its review and
 * the stored files look like afterwards. The fixture writes a small test folder, opens a document
 * on it and puts scripted frame tools and a scripted image pane where the real windows would be.
 * Commands then run through the document, and the tests read back what the scripted parts recorded
 * or what changed on disk. Tests that close documents advance the timers before they check the
 * effects of closing.
 */
#include "brascot/core/brascot_review.h"

#include "brascot/core/command_ids.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/document_test_fixture.h"
#include "brascot/core/review_panes.h"
#include "images/image.h"
#include "images/image_loader.h"
#include "platform/message_log.h"
#include "platform/serial_port_list.h"
#include "review/recorded_test_fixture.h"
#include "testing/test_files.h"
#include "tracking/speckle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// The frame's zoom box, picture dialog and tools as a test answers them.
class ScriptedFrameTools final : public ReviewFrameTools
{
public:
    // The same string serves both ways: a test writes it as the user's typing, and the review
    // overwrites it with the zoom it settled on.
    std::string GetZoomText() const override { return m_ZoomText; }
    void SetZoomText(const std::string& text) override { m_ZoomText = text; }
    // An empty path stands for a cancelled dialog, so a test cancels by clearing m_PictureFile.
    fs::path AskPictureFile() override { return m_PictureFile; }
    // One tool is refused so that a test can see its command disabled while the others stay
    // available.
    bool CanShow(ReviewTool tool) const override { return tool != ReviewTool::Movie; }
    void Show(ReviewTool tool, CBrascotReview&) override { m_Shown.push_back(tool); }
    void ShowTrackingEditor(CBrascotReview&, bool editing, const std::string& name) override
    {
        // Holds just the latest request; an earlier one is overwritten.
        m_Editor = {editing, name};
    }
    void CloseTools(CBrascotReview&) override { ++m_Closes; }
    std::string m_ZoomText;
    fs::path m_PictureFile;
    std::vector<ReviewTool> m_Shown;
    std::pair<bool, std::string> m_Editor;
    int m_Closes = 0;
};

// Stands in for the image window: it counts refreshes and keeps the file argument of each copy, so
// a test can tell a clipboard copy from an export without drawing anything.
class ScriptedImagePane final : public ReviewImagePane
{
public:
    void RefreshView() override { ++m_Refreshes; }
    bool CopyPicture(const fs::path& file) override
    {
        // An empty path is kept too. It marks a copy that goes to the clipboard alone.
        m_Copies.push_back(file);
        return true;
    }
    void GetSelectionRect(int& left, int& top, int& right, int& bottom) const override
    {
        // Four different values, so that edges handed on in the wrong order would not match.
        left = 1;
        top = 2;
        right = 3;
        bottom = 4;
    }
    int m_Refreshes = 0;
    std::vector<fs::path> m_Copies;
};

// Adds to the document fixture what a review needs: a counting port list, to show that opening a
// review does not touch the hardware, and the scripted tools and pane. These are members of this
// class, so the application must let go of the tools before the fixture is destroyed.
class ReviewOpeningTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        orbisk::SetSerialPortList(m_Ports);
        // The application keeps a plain pointer to a member of this fixture; TearDown has to clear
        // it.
        m_App.m_ReviewFrameTools = &m_Tools;
    }
    void TearDown() override
    {
        DocumentTest::TearDown();
        // Cleared after the base has torn down, so the tools can still be reached while that runs,
        // and before m_Tools itself is destroyed.
        m_App.m_ReviewFrameTools = nullptr;
    }
    // A stored test "Run1" with three images (1 s, 2 s, 3 s), its data table,
    // phase timing and two tracking sets.
    fs::path RecordedTest()
    {
        const fs::path folder = m_Folder / "Run1";
        // Has to come first: the file streams below create files but not the folders they lie in.
        // The returned names are in image order, so m_ImageNames[0] is the image at 1 s.
        m_ImageNames = review::testing::WriteRecordedTest(folder, "Run1", 3);
        const fs::path test = SaveTest("Run1", *NewTest());
        // Two rows for three images: the image at 3 s is left without a sample on purpose. The
        // widths 1000 and 1100 give a stretch of 1.1 in X, and the equal heights give 1 in Y.
        std::ofstream(folder / "Run1Data.csv") << "Time_S,XForce_mN,YForce_mN,XSize_um,YSize_um\n"
                                                  "1.0,10,20,1000,2000\n"
                                                  "2.0,11,21,1100,2000\n";
        std::ofstream(folder / "Logs" / "Run1_PhaseTiming.csv")
            << "Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat\n1,A,1,Stretch,0,0.5,1\n";
        // SetB is created before SetA, and a plain file is put beside them, so that the expected
        // list {SetA, SetB} shows both the sorting and the skipping of anything that is not a
        // folder.
        fs::create_directories(folder / "Tracking" / "SetB");
        fs::create_directories(folder / "Tracking" / "SetA");
        std::ofstream(folder / "Tracking" / "notes.txt") << "not a set";
        return test;
    }

    // Returns null when the test cannot be opened, after discarding the document made for it, so a
    // failed opening leaves no document behind. Callers must check the result before they use the
    // review.
    CBrascotDoc* OpenImageReview(const fs::path& test)
    {
        CBrascotDoc* document = m_App.NewDocument("review");
        if (!document->OpenForImageReview(test)) {
            m_App.DiscardDocument(*document);
            return nullptr;
        }
        // The review exists only once the opening has succeeded, so the pane is attached here and
        // records nothing of the opening itself.
        document->GetReview()->SetImagePane(&m_Pane);
        return document;
    }

    // Looks for the document and view index together, so a view opened for another document does
    // not count.
    bool Opened(CBrascotDoc* document, int index) const
    {
        const auto& opened = m_Windows.m_Views.m_Opened;
        return std::any_of(opened.begin(), opened.end(),
                           [&](const auto& o) { return o.document == document && o.index == index; });
    }

    // Shared with the platform layer, which is handed the same object in SetUp; m_Calls therefore
    // counts requests made from anywhere in the program.
    std::shared_ptr<CountingPortList> m_Ports = std::make_shared<CountingPortList>();
    ScriptedFrameTools m_Tools;
    ScriptedImagePane m_Pane;
    std::vector<std::string> m_ImageNames;
};

TEST_F(ReviewOpeningTest, ImageReviewOfARecordedTest)
{
    CBrascotDoc* document = OpenImageReview(RecordedTest());
    ASSERT_NE(document, nullptr);
    // The open mode tells the two reviews apart: 2 for an image review, 1 for a protocol review.
    EXPECT_EQ(document->m_nOpenMode, 2);
    EXPECT_TRUE(Opened(document, kTreeImageView));
    EXPECT_TRUE(Opened(document, kImageView));
    // No port was listed and the controller type is still -1: a review works from stored files and
    // detects no machine.
    EXPECT_EQ(m_Ports->m_Calls, 0);
    EXPECT_EQ(orbisk::ControllerSystemType.load(), -1);

    CBrascotReview& review = *document->GetReview();
    ASSERT_EQ(review.Images().GetCount(), 3);
    EXPECT_EQ(review.Images().At(0)->fileName, m_ImageNames[0]);
    EXPECT_EQ(document->GetCollection()->m_ImageFolder, m_Folder / "Run1" / "Images");
    // The camera size the application remembers follows the recorded images, as no camera is there
    // to supply it.
    EXPECT_EQ(m_App.m_LastCameraWidth, review::testing::kRecordedImageSize);
    EXPECT_EQ(m_App.m_LastCameraHeight, review::testing::kRecordedImageSize);
    EXPECT_EQ(review.TrackingSetNames(), (std::vector<std::string>{"SetA", "SetB"}));
    EXPECT_TRUE(review.TrackingSetExists("SetA"));
    // Set names are compared with their case, whatever the file system does.
    EXPECT_FALSE(review.TrackingSetExists("seta"));
    ASSERT_EQ(review.Timing().GetPhaseTiming().size(), 1u);
    // The phase is expected to start at 0.5, where its data begins, and not at the 0 of the
    // StartTime column.
    EXPECT_DOUBLE_EQ(review.Timing().GetPhaseTiming()[0].start, 0.5);

    // Data samples by image, and the stretch between images.
    ASSERT_NE(review.GetImageDataSample(1), nullptr);
    // Index 1 is the image at 2 s, which matches the second data row with its X force of 11.
    EXPECT_DOUBLE_EQ(review.GetImageDataSample(1)->forceX, 11);
    EXPECT_EQ(review.GetImageDataSample(2), nullptr);
    EXPECT_DOUBLE_EQ(review.GetStretchRatioX("000001.000.tif", "000002.000.tif"), 1.1);
    EXPECT_DOUBLE_EQ(review.GetStretchRatioY("000001.000.tif", "000002.000.tif"), 1);
    // The third image has no sample, so there is no size to divide by the first one's, and the
    // ratio comes back as 0.
    EXPECT_DOUBLE_EQ(review.GetStretchRatioX("000001.000.tif", "000003.000.tif"), 0);

    // The tracking editor works on the same test, its sizes following the data.
    review::TrackingDocument& tracking = review.GetTrackingDocument();
    EXPECT_EQ(tracking.TestName(), "Run1");
    EXPECT_EQ(tracking.ImageFolder(), (m_Folder / "Run1" / "Images").string());
    EXPECT_TRUE(tracking.HasSampleData());
    // The same 1.1 as from the review: both documents must agree, since the editor sizes its work
    // by this ratio.
    EXPECT_DOUBLE_EQ(tracking.GetStretchRatioX("000001.000.tif", "000002.000.tif"), 1.1);
    EXPECT_EQ(tracking.ImageFileNames(), m_ImageNames);
    ASSERT_TRUE(review.CanOpenTrackingEditor());
    review.OpenTrackingEditor(true, "SetA");
    EXPECT_EQ(m_Tools.m_Editor, (std::pair<bool, std::string>{true, "SetA"}));

    // Its tools close with the review.
    m_App.CloseAllDocuments();
    // The closing is complete once the timers due now have run, so the count is read after this.
    m_Timers.Advance(0);
    EXPECT_EQ(m_Tools.m_Closes, 1);
}

TEST_F(ReviewOpeningTest, ImagesOfTheTestFolderItselfWithoutAnImagesFolder)
{
    const fs::path test = RecordedTest();
    for (const std::string& name : m_ImageNames)
        fs::rename(m_Folder / "Run1" / "Images" / name, m_Folder / "Run1" / name);
    // Removes an empty folder only and throws otherwise, so this also proves that all the images
    // were moved out.
    fs::remove(m_Folder / "Run1" / "Images");
    CBrascotDoc* document = OpenImageReview(test);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetCollection()->m_ImageFolder, m_Folder / "Run1");
    EXPECT_EQ(document->GetReview()->Images().GetCount(), 3);
}

// A protocol review has no CBrascotReview: GetReview returns null, and command handling in the
// document has to cope with that. Copy is the command tried here, both as run and as shown in its
// enabled state.
TEST_F(ReviewOpeningTest, ProtocolReviewShowsTheStageViewOnly)
{
    const fs::path test = RecordedTest();
    CBrascotDoc* document = m_App.NewDocument("protocol");
    ASSERT_EQ(document->OpenForProtocolReview(test), 1);
    EXPECT_EQ(document->m_nOpenMode, 1);
    EXPECT_TRUE(Opened(document, kStageView));
    EXPECT_FALSE(Opened(document, kImageView));
    EXPECT_EQ(document->GetReview(), nullptr);
    EXPECT_EQ(m_Ports->m_Calls, 0);
    EXPECT_EQ(orbisk::ControllerSystemType.load(), -1);
    // Copy has nothing to copy from in a protocol review.
    document->OnCommand(ID_EDIT_COPY);
    EXPECT_TRUE(document->m_SetClipboard.empty());
    CommandState state;
    document->UpdateCommands(state);
    EXPECT_FALSE(state.Get(ID_EDIT_COPY).enabled);
}

// The log of the last new test (whose run it holds) is left as the run wrote
// it by a protocol review opened and closed after it.
TEST_F(ReviewOpeningTest, AProtocolReviewLeavesTheLastTestsLogAsItsRunLeftIt)
{
    const fs::path test = RecordedTest();
    const fs::path log = m_Folder / "Last" / "Logs" / "Last.log";
    fs::create_directories(log.parent_path());
    const std::string run = "New Log File \nTest completed.\n";
    // Written in binary so that line ends are not translated and the bytes can be compared with
    // the same string later.
    std::ofstream(log, std::ios::binary) << run;
    // The stem is the log's path without its extension, here ending in "Last" for "Last.log".
    m_App.m_LogStem = (log.parent_path() / "Last").string();
    CBrascotDoc* document = m_App.NewDocument("protocol");
    ASSERT_EQ(document->OpenForProtocolReview(test), 1);
    // A message written while the review is open is the real trial: it must not end up in the log
    // of the last run.
    orbisk::MessageLog::GetInstance()->Write("Reviewed\n");
    m_App.CloseAllDocuments();
    m_Timers.Advance(0);
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), run);
}

// A test whose machine runs an axis reversed opened as it was stored: nothing
// to save. A reversal or preload setting changed is asked about once: the
// template that keeps it ends the question.
TEST_F(ReviewOpeningTest, MachineSettingsAreAChangeUntilATemplateKeepsThem)
{
    const fs::path test = RecordedTest();
    std::string text = orbisk::test::ReadFileBytes(test);
    const size_t line = text.find("AxisDirections 2 1 1");
    ASSERT_NE(line, std::string::npos) << text;
    // The 20 characters replaced are the whole of "AxisDirections 2 1 1". The count of axes stays
    // 2 and the last value turns to -1, so axis 1 reads as reversed and axis 0 does not.
    text.replace(line, 20, "AxisDirections 2 1 -1");
    std::ofstream(test, std::ios::binary | std::ios::trunc) << text;
    CBrascotDoc* document = m_App.NewDocument("protocol");
    ASSERT_EQ(document->OpenForProtocolReview(test), 1);
    orbisk::vtController& controller = *document->GetController();
    EXPECT_EQ(controller.GetAxisDirection(1), -1.0);
    EXPECT_FALSE(document->HasUnsavedChanges());

    FixedTemplateName prompt({m_Folder, "Kept"});
    m_App.m_TemplateNamePrompt = &prompt;
    // Both changes act on the same document in turn. The first must be fully settled by its
    // template before the second begins, which is why the loop asserts that no unsaved change
    // remains.
    for (const auto& [name, change] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"an axis reversed", [&] { controller.SetAxisDirection(0, -1.0); }},
             {"a preload target", [&] { controller.m_MotionSettings.forceTarget[0] = 25.0; }},
         }) {
        SCOPED_TRACE(name);
        change();
        EXPECT_TRUE(document->HasUnsavedChanges());
        prompt.m_Choice.name = name;
        document->OnSaveAsTemplate(prompt);
        EXPECT_TRUE(fs::is_regular_file(m_Folder / (std::string(name) + ".tmt")));
        ASSERT_FALSE(document->HasUnsavedChanges());
        // True without a question: the template just written already holds the settings.
        EXPECT_TRUE(document->SaveModified());
    }
    EXPECT_TRUE(m_Ui.Questions().empty());
    // The prompt is a local object, so the application must drop its pointer before the test
    // returns.
    m_App.m_TemplateNamePrompt = nullptr;
}

// Edits of a reviewed protocol are offered as a template before the review
// closes, as a test between its runs offers them; looking asks nothing. The
// stored test records what ran: it is never rewritten.
TEST_F(ReviewOpeningTest, AReviewsEditsAreOfferedAsATemplateAndTheTestStaysAsItRan)
{
    const fs::path test = RecordedTest();
    const std::string recorded = orbisk::test::ReadFileBytes(test);
    FixedTemplateName prompt({m_Folder, "Kept"});
    m_App.m_TemplateNamePrompt = &prompt;
    CBrascotDoc* document = m_App.NewDocument("protocol");
    ASSERT_EQ(document->OpenForProtocolReview(test), 1);
    EXPECT_TRUE(document->SaveModified());
    EXPECT_TRUE(m_Ui.Questions().empty());

    // As the stage view's set edits mark it.
    document->SetModifiedFlag();
    // Cancel makes SaveModified return false, which keeps the document open, and leaves the edits
    // unsaved for the next call.
    m_Ui.QueueAnswer(orbisk::IDCANCEL);
    EXPECT_FALSE(document->SaveModified());
    // The default keeps them as a template.
    EXPECT_TRUE(document->SaveModified());
    // Asked once in two calls: after the cancel the name prompt was not reached.
    EXPECT_EQ(prompt.m_Asked, 1);
    EXPECT_TRUE(fs::is_regular_file(m_Folder / "Kept.tmt"));
    EXPECT_FALSE(document->HasUnsavedChanges());
    const std::vector<orbisk::MessageBoxRequest> asked = m_Ui.Questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].text.find("not saved as a template"), std::string::npos) << asked[0].text;
    // The second question repeats the first, as the cancelled one changed nothing.
    EXPECT_EQ(asked[1].text, asked[0].text);
    EXPECT_EQ(orbisk::test::ReadFileBytes(test), recorded);
    m_App.m_TemplateNamePrompt = nullptr;
}

// A signal ends the program with nobody to ask: a review's edits are kept as
// a new template beside the person's own, the stored test as it ran. An
// unedited review writes nothing.
TEST_F(ReviewOpeningTest, ASignalKeepsAReviewsEditsAsANewTemplate)
{
    const fs::path test = RecordedTest();
    const std::string recorded = orbisk::test::ReadFileBytes(test);
    const fs::path templates = m_Folder / "Templates";
    m_App.SetTemplateDir(templates.string());
    fs::create_directories(templates);
    // Takes the name the review would choose first. The edits must then go to the next free name,
    // "Run1 review edits 2.tmt", and leave this file's content alone.
    std::ofstream(templates / "Run1 review edits.tmt") << "mine";
    CBrascotDoc* document = m_App.NewDocument("protocol");
    ASSERT_EQ(document->OpenForProtocolReview(test), 1);
    document->SaveEditsWithoutAsking();
    // Still the one file put there above, so an unedited review added none.
    EXPECT_EQ(std::distance(fs::directory_iterator(templates), fs::directory_iterator()), 1);

    document->SetModifiedFlag();
    m_App.OnAppExit(false);
    m_Timers.Advance(0);
    EXPECT_TRUE(fs::is_regular_file(templates / "Run1 review edits 2.tmt"));
    EXPECT_EQ(orbisk::test::ReadFileBytes(templates / "Run1 review edits.tmt"), "mine");
    EXPECT_EQ(orbisk::test::ReadFileBytes(test), recorded);
    EXPECT_TRUE(m_Ui.Questions().empty());
}

TEST_F(ReviewOpeningTest, UnreadableTestsOpenNothing)
{
    // A protocol review reports failure as 0 and success as 1, while OpenImageReview turns failure
    // into null.
    EXPECT_EQ(m_App.NewDocument("p")->OpenForProtocolReview(m_Folder / "missing.tst"), 0);
    EXPECT_EQ(OpenImageReview(m_Folder / "missing.tst"), nullptr);

    // A test file that holds no hardware of its own (its template's copy),
    // without the hardware file beside the program.
    const fs::path test = RecordedTest();
    std::ofstream(test) << "BEGIN_CONTROLS\nSampleSizeX_um\t1000\n";
    // The program folder is created empty, so the search for Hardware.ini there fails and the
    // message below is shown.
    fs::create_directories(m_Folder / "Software");
    orbisk::SetProgramFolder(m_Folder / "Software");
    EXPECT_EQ(m_App.NewDocument("p")->OpenForProtocolReview(test), 0);
    EXPECT_EQ(OpenImageReview(test), nullptr);
    const std::vector<orbisk::MessageBoxRequest> told = m_Ui.Questions();
    ASSERT_FALSE(told.empty());
    // Compares the last message alone; the openings before this one may have added their own.
    EXPECT_EQ(told.back().text, "ERROR\nCannot load or find file: Hardware.ini\n\nHardware.ini must be "
                                "located in the same\nDirectory as this Brascot executable\n");
}

// A stored test is reviewed as the machine that recorded it, whatever machine
// this program's hardware file describes: a test file written at its run
// carries its hardware; a micro-compression test that is its template's copy
// is known by its sets. Nothing is detected or connected.
TEST_F(ReviewOpeningTest, ATestOfAnotherMachineKindIsReviewedAsItsOwn)
{
    const fs::path saved = RecordedTest();
    // This program's machine is a micro-compression tester with no hardware file of the test's kind.
    fs::create_directories(m_Folder / "Software");
    std::ofstream(m_Folder / "Software" / "Hardware.ini")
        << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneTamplor\n\nBEGIN_BLOCK\n";
    orbisk::SetProgramFolder(m_Folder / "Software");
    CBrascotDoc* biaxial = OpenImageReview(saved);
    ASSERT_NE(biaxial, nullptr);
    EXPECT_EQ(biaxial->GetCollection()->m_Type, orbisk::kBiaxialCollectionType);
    EXPECT_EQ(biaxial->GetReview()->Images().GetCount(), 3);
    m_App.CloseAllDocuments();
    m_Timers.Advance(0);

    // A micro-compression test's template copy, on the biaxial machine's hardware file.
    orbisk::SetProgramFolder({});
    // Replaces the stored test with a bare set table. With no hardware section in it, the Z
    // columns are what mark it as a micro-compression test.
    std::ofstream(saved) << "BEGIN_MULTISET\nName\tZMode\tZUnits\tZMagnitude\tNumReps\tDataFreqHz\n"
                            "Press\tDisp\tum\t20\t1\t5\n";
    CBrascotDoc* micro = OpenImageReview(saved);
    ASSERT_NE(micro, nullptr);
    EXPECT_EQ(micro->GetCollection()->m_Type, orbisk::kMicroCompressionCollectionType);
    EXPECT_EQ(micro->GetCollection()->m_Protocol.GetSetName(0), "Press");
    EXPECT_EQ(micro->GetReview()->Images().GetCount(), 3);
    EXPECT_EQ(m_Ports->m_Calls, 0);
    EXPECT_EQ(orbisk::ControllerSystemType.load(), -1);
    // The same file must also open as a protocol review, which takes another path through the
    // document.
    CBrascotDoc* protocol = m_App.NewDocument("protocol");
    EXPECT_EQ(protocol->OpenForProtocolReview(saved), 1);
}

TEST_F(ReviewOpeningTest, ImportedImagesAreKnownByTheirFileNames)
{
    // Only the image files are wanted here, so the path of the stored test is ignored.
    RecordedTest();
    const fs::path images = m_Folder / "Run1" / "Images";
    // Tracking sets of imported images lie in a Tracking folder beside the images. "Mine" is
    // expected alone, because SetA and SetB belong to the folder one level up.
    fs::create_directories(images / "Tracking" / "Mine");
    std::vector<std::string> paths;
    for (const std::string& name : m_ImageNames)
        paths.push_back((images / name).string());
    CBrascotDoc* document = m_App.NewDocument("import");
    ASSERT_EQ(document->OpenImportedImages(paths), 1);
    EXPECT_TRUE(document->m_bImportedImages);
    EXPECT_TRUE(Opened(document, kTreeImageView));
    const orbisk::Collection& collection = *document->GetCollection();
    // With no stored test to name it, the collection takes the first image's file name without
    // ".tif".
    EXPECT_EQ(collection.m_TestName, "Run1.000001.000");
    EXPECT_EQ(collection.m_TestFolder, images);
    CBrascotReview& review = *document->GetReview();
    ASSERT_EQ(review.Images().GetCount(), 3);
    // Display names are the full file names here, so looking one up must give back its own
    // position.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(review.Images().IndexOfDisplayName(m_ImageNames[static_cast<size_t>(i)]), i);
    EXPECT_EQ(review.GetImageDisplayName(m_ImageNames[0]), m_ImageNames[0]);
    EXPECT_EQ(review.GetImageFileName(m_ImageNames[0]), m_ImageNames[0]);
    EXPECT_EQ(review.TrackingSetNames(), (std::vector<std::string>{"Mine"}));
    EXPECT_EQ(m_Ports->m_Calls, 0);
}

TEST_F(ReviewOpeningTest, ImageListOperations)
{
    CBrascotDoc* document = OpenImageReview(RecordedTest());
    ASSERT_NE(document, nullptr);
    CBrascotReview& review = *document->GetReview();

    review.SelectImage(1);
    ASSERT_EQ(review.GetCurrentImage(), 1);
    ASSERT_NE(review.GetImage(), nullptr);
    const orbisk::Image* shown = review.GetImage();
    // One below and one above the valid indices 0 to 2. Comparing the pointer as well shows that
    // the current image was not even reloaded.
    for (int outside : {-1, 3}) {
        review.SelectImage(outside);
        EXPECT_EQ(review.GetCurrentImage(), 1);
        EXPECT_EQ(review.GetImage(), shown);
    }
    // An empty text is contained in any name, so the first image matches.
    EXPECT_EQ(review.FindImageIndex(""), 0);
    EXPECT_EQ(review.FindImageIndex("000002"), 1);
    EXPECT_EQ(review.FindImageIndex("nothing"), -1);
    EXPECT_EQ(review.FindImageIndexExact(m_ImageNames[2]), 2);
    std::string name = "kept";
    EXPECT_EQ(review.FindImageFileName("nothing", name), -1);
    EXPECT_EQ(name, "kept");
    // The 1 only says that a name was found; the image itself has index 2.
    EXPECT_EQ(review.FindImageFileName("000003", name), 1);
    EXPECT_EQ(name, m_ImageNames[2]);

    // The name has exactly three dots, so the text after the third from the end drops "Test001".
    // The way back puts this review's own test name in front, giving "Run1" and not "Test001".
    EXPECT_EQ(review.GetImageDisplayName("Test001.0012.345.tif"), "0012.345.tif");
    EXPECT_EQ(review.GetImageFileName("0012.345.tif"), "Run1.0012.345.tif");
    // With fewer than three dots there is no prefix to cut, and the name is returned whole.
    EXPECT_EQ(review.GetImageDisplayName("a.b"), "a.b");
    EXPECT_EQ(review.BuildTrackingResultPath("Test001.0012.345.tif", "Set1"),
              m_Folder / "Run1" / "Tracking" / "Set1" / "Test001.0012.345.O");

    // Both ends of the range count: the images at 1 s and 2 s are indices 0 and 1.
    int first = 0;
    int last = 0;
    EXPECT_TRUE(review.FindImagesInTimeRange(1, 2, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    // A reversed range matches nothing and sets both outputs to -1, overwriting the earlier
    // result.
    EXPECT_FALSE(review.FindImagesInTimeRange(2, 1, first, last));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);

    // Unlike FindImageFileName, this clears its output when there is nothing to report: no
    // reference image is set, so "kept" becomes empty.
    std::string reference = "kept";
    review.GetReferenceImageFileName(reference);
    EXPECT_EQ(reference, "");

    // SetA is already listed and must not appear twice; SetC is appended at the end.
    review.AddTrackingSet("SetA");
    review.AddTrackingSet("SetC");
    EXPECT_EQ(review.TrackingSetNames(), (std::vector<std::string>{"SetA", "SetB", "SetC"}));
    // Index 7 lies outside the list and is ignored. Index 0 removes SetA from the list and its
    // folder from disk, and the remaining sets move up by one.
    review.DeleteTrackingSet(7);
    review.DeleteTrackingSet(0);
    EXPECT_EQ(review.TrackingSetNames(), (std::vector<std::string>{"SetB", "SetC"}));
    EXPECT_FALSE(fs::exists(m_Folder / "Run1" / "Tracking" / "SetA"));

    int left = 0, top = 0, right = 0, bottom = 0;
    review.GetImageSelectionRect(left, top, right, bottom);
    EXPECT_EQ(bottom, 4);
}

TEST_F(ReviewOpeningTest, ReviewCommands)
{
    CBrascotDoc* document = OpenImageReview(RecordedTest());
    ASSERT_NE(document, nullptr);
    CBrascotReview& review = *document->GetReview();
    CommandState state;
    document->UpdateCommands(state);
    EXPECT_TRUE(state.Get(ID_EDIT_COPY).enabled);
    EXPECT_FALSE(state.Get(ID_EDIT_CUT).enabled);
    EXPECT_FALSE(state.Get(ID_EXPORT_MOVIE).enabled); // a tool the frame cannot show
    EXPECT_TRUE(state.Get(ID_EXPORT_CURRENT_IMAGE).enabled);

    // Copy puts the picture on the clipboard; Current Image also writes the chosen file.
    EXPECT_TRUE(document->OnCommand(ID_EDIT_COPY));
    m_Tools.m_PictureFile = m_Folder / "picture.png";
    EXPECT_TRUE(document->OnCommand(ID_EXPORT_CURRENT_IMAGE));
    m_Tools.m_PictureFile.clear();
    EXPECT_TRUE(document->OnCommand(ID_EXPORT_CURRENT_IMAGE)); // cancelled
    // Two copies for three commands: the empty path from Copy and the chosen file from the export.
    // The cancelled export did not reach the pane.
    EXPECT_EQ(m_Pane.m_Copies, (std::vector<fs::path>{{}, m_Folder / "picture.png"}));

    // No tracking results: no displacement or strain settings.
    EXPECT_TRUE(document->OnCommand(ID_DISPLACEMENTS));
    EXPECT_TRUE(document->OnCommand(ID_STRAINS));
    EXPECT_TRUE(m_Tools.m_Shown.empty());
    EXPECT_TRUE(document->OnCommand(ID_TEST_DATA));
    EXPECT_EQ(m_Tools.m_Shown, (std::vector<ReviewTool>{ReviewTool::DataOverlay}));

    // A set whose time holds no image: an empty graph.
    review.SetReviewGraphRange(5, -1, 0);
    EXPECT_TRUE(review.GetReviewGraph().Points().empty());
    EXPECT_EQ(review.GetReviewGraph().FirstImageIndex(), -1);
    review::CSimpleGraph graph;
    graph.m_Settings = &review.GetDisplaySettings();
    review.FillGraphFromImages(0, 2, graph); // image 3 has no sample
    EXPECT_EQ(graph.Points().size(), 2u);
    EXPECT_EQ(graph.FirstImageIndex(), 0);
}

TEST_F(ReviewOpeningTest, Zoom)
{
    // An imported image 10000 pixels wide.
    const fs::path wide = m_Folder / "wide.tif";
    // One byte per pixel: 10000 by 2 gives the 20000 values. Two rows keep the file small while
    // the width alone reaches the zoom limit.
    auto image = orbisk::testing::MonoImage(std::vector<uint8_t>(20000, 128), 10000, 2);
    image->m_FileFormat = orbisk::FILE_FORMAT_TIFF;
    ASSERT_EQ(orbisk::CImageLoader().SaveImage(*image, wide.string(), 90, false, false), 0);
    CBrascotDoc* document = m_App.NewDocument("zoom");
    ASSERT_EQ(document->OpenImportedImages({wide.string()}), 1);
    CBrascotReview& review = *document->GetReview();

    // Without a current image only the zoom rectangle acts.
    document->m_dZoom = {1.0, 1.0};
    EXPECT_TRUE(document->OnCommand(ID_ZOOM_IN));
    EXPECT_EQ(document->m_dZoom, (std::array<double, 2>{1.0, 1.0}));
    EXPECT_TRUE(document->OnCommand(ID_ZOOM_RECTANGLE));
    EXPECT_EQ(review.GetMouseModes().Mode(), 8);

    review.SelectImage(0);
    ASSERT_NE(review.GetImage(), nullptr);
    document->OnCommand(ID_ZOOM_IN);
    EXPECT_EQ(document->m_dZoom, (std::array<double, 2>{1.25, 1.25}));
    EXPECT_EQ(m_Tools.m_ZoomText, "125%");
    // The display settings must follow the zoom pair, as the image is drawn from them.
    EXPECT_DOUBLE_EQ(review.GetDisplaySettings().m_ZoomX, 1.25);
    document->m_dZoom = {1.75, 1.75};
    document->OnCommand(ID_ZOOM_IN); // 35000 pixels: too large
    EXPECT_EQ(document->m_dZoom, (std::array<double, 2>{1.75, 1.75}));

    document->m_dZoom = {0.5, 0.5};
    // Below 100 % each step halves the zoom, so three steps from 0.5 end at 0.0625.
    for (double expected : {0.25, 0.125, 0.0625}) {
        document->OnCommand(ID_ZOOM_OUT);
        EXPECT_DOUBLE_EQ(document->m_dZoom[0], expected);
    }
    document->OnCommand(ID_ZOOM_100);
    EXPECT_EQ(document->m_dZoom, (std::array<double, 2>{1.0, 1.0}));
    // Previous Zoom swaps the current and the previous pair: after 100 % it returns to 0.0625, and
    // a second call returns to 1.0.
    document->OnCommand(ID_PREVIOUS_ZOOM);
    EXPECT_DOUBLE_EQ(document->m_dZoom[0], 0.0625);
    document->OnCommand(ID_PREVIOUS_ZOOM);
    EXPECT_DOUBLE_EQ(document->m_dZoom[0], 1.0);

    // The percent sign is optional when typing; the box is rewritten with it.
    m_Tools.m_ZoomText = "80";
    document->OnCommand(ID_ZOOM_COMBO);
    EXPECT_EQ(m_Tools.m_ZoomText, "80%");
    EXPECT_EQ(document->m_dZoom, (std::array<double, 2>{0.8, 0.8}));
    m_Tools.m_ZoomText = "150%";
    document->OnCommand(ID_ZOOM_COMBO);
    EXPECT_DOUBLE_EQ(document->m_dZoom[1], 1.5);
    // Text without a number leaves the zoom at 1.5.
    m_Tools.m_ZoomText = "big";
    document->OnCommand(ID_ZOOM_COMBO);
    EXPECT_DOUBLE_EQ(document->m_dZoom[1], 1.5);

    // A zoom with no whole pixels to show is refused, and the box shows the
    // zoom that stays: 10000 pixels at 1e300 % or at 400 %, and any image
    // at 0.01 %, below 1/1024, the smallest zoom.
    for (const char* typed : {"1e300", "400", "1e-2"}) {
        m_Tools.m_ZoomText = typed;
        document->OnCommand(ID_ZOOM_COMBO);
        EXPECT_EQ(document->m_dZoom, (std::array<double, 2>{1.5, 1.5})) << typed;
        EXPECT_EQ(m_Tools.m_ZoomText, "150%") << typed;
    }
    // Two steps from the lower limit's double: the first reaches 1/1024 exactly and is allowed,
    // the second would fall below it and leaves the zoom there.
    document->m_dZoom = {1.0 / 512, 1.0 / 512};
    document->OnCommand(ID_ZOOM_OUT);
    EXPECT_DOUBLE_EQ(document->m_dZoom[0], 1.0 / 1024);
    document->OnCommand(ID_ZOOM_OUT);
    EXPECT_DOUBLE_EQ(document->m_dZoom[0], 1.0 / 1024);
}

} // namespace
} // namespace brascot
