/*
 * Sends commands to the application and checks what was asked, opened and remembered. Scripted
 * dialogs give the answers, while recorders stand in for the windows and the review's openings.
 * The fixture places a program folder inside the test's own folder, so a test decides whether the
 * analysis program exists by making or removing a file. Each test hands over the dialogs and
 * openings itself, because the commands depend on their presence.
 */
#include "brascot/core/command_ids.h"
#include "brascot/core/document_test_fixture.h"
#include "brascot/core/review_openings.h"
#include "brascot/core/scripted_dialogs.h"

#include "images/image_loader.h"
#include "images/image_mono.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brascot {
namespace {

namespace fs = std::filesystem;

class AppCommandsTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_Software = m_Folder / "Software";
        fs::create_directories(m_Software);
        // The analysis program is looked for here, and the default data folder is derived from it:
        // m_Folder/Software leads to m_Folder/Data, which the tests below expect as the first
        // folder.
        orbisk::SetProgramFolder(m_Software);
    }
    // Uses a new CommandState for each question, so no answer is left over from an earlier one.
    bool Enabled(int id)
    {
        CommandState state;
        m_App.UpdateCommands(state);
        return state.Get(id).enabled;
    }
    // The single letter written is enough where only a name or the file's existence counts, but it
    // does not make a readable image.
    void Touch(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }

    fs::path m_Software;
    ScriptedDialogs m_Dialogs;
    RecordingOpenings m_Openings;
};

TEST_F(AppCommandsTest, CommandsAreOfferedOnceTheirWindowsExist)
{
    // Exit and the tracking queue are left out, as neither needs the dialogs.
    const int commands[] = {ID_COLLECT_NEW, ID_REVIEW_PROTOCOL, ID_ANALYZE_AND_REVIEW_IMAGES,
                            ID_IMPORT_IMAGES, ID_APP_ABOUT};
    for (int id : commands)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(ID_APP_EXIT));
    m_App.m_Dialogs = &m_Dialogs;
    EXPECT_TRUE(Enabled(ID_COLLECT_NEW));
    EXPECT_TRUE(Enabled(ID_APP_ABOUT));
    // The review commands wait for the review's openings.
    EXPECT_FALSE(Enabled(ID_REVIEW_PROTOCOL));
    EXPECT_FALSE(Enabled(ID_IMPORT_IMAGES));
    // Needs the openings here because the program folder holds no analysis program.
    EXPECT_FALSE(Enabled(ID_ANALYZE_AND_REVIEW_IMAGES));
    m_App.m_ReviewOpenings = &m_Openings;
    for (int id : commands)
        EXPECT_TRUE(Enabled(id)) << id;

    EXPECT_TRUE(m_App.OnCommand(ID_APP_ABOUT));
    EXPECT_EQ(m_Dialogs.m_AboutShown, 1);
    // Queued tracking jobs go to the main frame's tool.
    EXPECT_TRUE(m_App.OnCommand(ID_PROCESS_QUEUED_TRACKING_JOBS));
    EXPECT_EQ(m_Windows.m_Calls.back(), "ProcessQueue");
}

TEST_F(AppCommandsTest, AnalyzeStartsTheAnalysisProgramWhenItIsThere)
{
    Touch(m_Software / "quenmark");
    // The program alone is enough: neither dialogs nor openings are set yet.
    EXPECT_TRUE(Enabled(ID_ANALYZE_AND_REVIEW_IMAGES));
    m_App.m_Dialogs = &m_Dialogs;
    m_App.m_ReviewOpenings = &m_Openings;
    m_App.OnCommand(ID_ANALYZE_AND_REVIEW_IMAGES);
    EXPECT_EQ(m_Windows.m_Calls,
              std::vector<std::string>{"Start " + (m_Software / "quenmark").string() + " -open"});
    EXPECT_TRUE(m_Dialogs.m_TestFileFolders.empty());

    // Without it the test is reviewed here; the folder above the test folder
    // is remembered.
    fs::remove(m_Software / "quenmark");
    // This file is not created, as the scripted dialog only returns the path and the recorder only
    // notes it.
    m_Dialogs.m_TestFile = m_Folder / "Data" / "Run1" / "Run1.tst";
    m_App.OnCommand(ID_ANALYZE_AND_REVIEW_IMAGES);
    EXPECT_EQ(m_Dialogs.m_TestFileFolders, std::vector<fs::path>{m_Folder / "Data"});
    EXPECT_EQ(m_Openings.m_Images, std::vector<fs::path>{m_Dialogs.m_TestFile});
    EXPECT_EQ(m_App.GetLastUsedDir(), m_Folder / "Data");
}

TEST_F(AppCommandsTest, ReviewProtocolStartsInTheWorkingFolderThenTheLastUsedOne)
{
    m_App.m_Dialogs = &m_Dialogs;
    m_App.m_ReviewOpenings = &m_Openings;
    m_App.SetTestWorkingDir("/lab/work");
    m_App.SetLastUsedDir("/lab/last");
    m_App.OnCommand(ID_REVIEW_PROTOCOL); // cancelled
    EXPECT_FALSE(m_App.m_bReviewOpened);
    m_Dialogs.m_TestFile = "/lab/work/Run1/Run1.tst";
    m_App.OnCommand(ID_REVIEW_PROTOCOL);
    m_App.OnCommand(ID_REVIEW_PROTOCOL);
    // The first request was cancelled, so the second still starts in the working folder. Only the
    // second one opens a review, which moves the third to the last used folder.
    EXPECT_EQ(m_Dialogs.m_TestFileFolders, (std::vector<fs::path>{"/lab/work", "/lab/work", "/lab/last"}));
    EXPECT_EQ(m_Openings.m_Protocol.size(), 2u);
}

TEST_F(AppCommandsTest, ImportTakesTheImagesOfAFolderAndTheImagesChosen)
{
    m_App.m_Dialogs = &m_Dialogs;
    m_App.m_ReviewOpenings = &m_Openings;
    const fs::path images = m_Folder / "Shots" / "Day1";
    // Extensions count in either case. The text file drops out by its name, and h.jpg because it
    // lies in a subfolder.
    for (const char* name :
         {"b.jpg", "a.JPG", "c.jpeg", "d.tif", "e.TIFF", "f.png", "g.bmp", "notes.txt", "sub/h.jpg"})
        Touch(images / name);
    Touch(m_Folder / "Shots" / "Only" / "notes.txt");

    // A folder without images gives nothing, nor does a file that is none,
    // whatever its name says: each is told.
    Touch(m_Folder / "Shots" / "table.jpg");
    m_Dialogs.m_Selection = std::vector<std::string>{(m_Folder / "Shots" / "Only").string(),
                                                     (m_Folder / "Shots" / "Only" / "notes.txt").string(),
                                                     (m_Folder / "Shots" / "table.jpg").string()};
    m_App.OnCommand(ID_IMPORT_IMAGES);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(
        m_Ui.Questions()[0].text,
        "No Images Selected\n\nOnly: a folder without image files.\nnotes.txt: no image the review reads "
        "(TIFF, JPEG, PNG or BMP).\ntable.jpg: no image the review reads (TIFF, JPEG, PNG or BMP).");
    EXPECT_EQ(m_Ui.Questions()[0].caption, "Import Images");
    EXPECT_TRUE(m_Openings.m_Imported.empty());

    // Brascot's own TIFFs, with the other formats the programs write; an
    // image chosen by name is one.
    orbisk::ImageMono8 picture;
    // A real picture is needed, since a file chosen by name is opened and not only judged by its
    // extension.
    ASSERT_TRUE(picture.Allocate(4, 4));
    picture.m_FileFormat = orbisk::FILE_FORMAT_PNG;
    ASSERT_EQ(
        orbisk::CImageLoader().SaveImage(picture, (m_Folder / "Shots" / "x.png").string(), 90, false, false),
        0);
    m_Dialogs.m_Selection =
        std::vector<std::string>{images.string(), (m_Folder / "Shots" / "x.png").string()};
    m_App.OnCommand(ID_IMPORT_IMAGES);
    ASSERT_EQ(m_Openings.m_Imported.size(), 1u);
    const auto in = [&images](const char* name) { return (images / name).string(); };
    // b.jpg was written first but a.JPG leads, as a folder's files are sorted. The picture chosen
    // by name stays last because the order of the selection is kept between entries.
    EXPECT_EQ(m_Openings.m_Imported[0],
              (std::vector<std::string>{in("a.JPG"), in("b.jpg"), in("c.jpeg"), in("d.tif"), in("e.TIFF"),
                                        in("f.png"), in("g.bmp"), (m_Folder / "Shots" / "x.png").string()}));
    // Taken from the first image, although x.png lies one folder higher.
    EXPECT_EQ(m_Openings.m_ImportedFolder, images);
    EXPECT_EQ(m_App.GetLastUsedDir(), m_Folder / "Shots");
    // Both dialogs started in Data: the import without images returned before the last used folder
    // was changed.
    EXPECT_EQ(m_Dialogs.m_ImportFolders, (std::vector<fs::path>{m_Folder / "Data", m_Folder / "Data"}));
}

} // namespace
} // namespace brascot
