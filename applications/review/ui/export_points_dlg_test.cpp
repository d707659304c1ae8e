/*
 * Runs the point export dialog against a fake source whose files lie in a scratch folder. The
 * fixture gives each test two points, no polygons and a browser selection of two images; a test
 * then sets the dialog's widgets, calls accept and looks at the message boxes, the files and the
 * dialog's state. The headless UI service keeps the messages in Questions instead of showing them.
 */
#include "review/ui/export_points_dlg.h"

#include "images/test_scratch_folder.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "review/ui/export_dialog_parts.h"
#include "review/ui/fake_export_source.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace review {
namespace {

namespace fs = std::filesystem;

class ExportPointsDlgTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        // Must run before the source is made, which takes its folder from the base fixture.
        ScratchFolder::SetUp();
        m_Source = std::make_unique<FakeExportSource>(m_Folder);
        objectdata& shown = m_Source->m_Review.m_Structure;
        // Key and m_Id are set to the same number. No polygons are added, so the strain boxes
        // start out disabled.
        for (uint32_t id : {1u, 2u})
            shown.m_Points[id].m_Id = id;
        // These are image indices; the fake document turns them into "000001.000.jpg" and
        // "000002.000.jpg".
        m_Source->m_Review.m_Selected = {1, 2};
    }

    // Saves the points, numbered from 1 in the order given, to the path where the source expects
    // the result of that image. A failed assertion here ends only this helper, not the calling
    // test.
    void WriteResult(const std::string& fileName, const std::vector<std::pair<float, float>>& points)
    {
        objectdata s;
        uint32_t id = 0;
        for (const auto& [x, y] : points) {
            ZPoint& p = s.m_Points[++id];
            p.m_Id = id;
            p.m_X = x;
            p.m_Y = y;
        }
        ASSERT_TRUE(s.SaveToFile(m_Source->GetTrackingResultPath(fileName).string(), nullptr));
    }

    std::string ReadFile(const fs::path& path)
    {
        // Binary mode keeps the line ends as they were written, so the comparison covers the exact
        // bytes.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<FakeExportSource> m_Source;
    orbisk::HeadlessUiService m_Ui;
    // Finishes the job before accept returns, so the tests can check the result on the next line.
    orbisk::InlineBusyRunner m_Busy;
};

// The proposed number follows the highest one in use and does not fill gaps: with 1 and 7 present
// it is 8.
TEST_F(ExportPointsDlgTest, OpensWithTheNextNameAndTheBrowserSelection)
{
    std::ofstream(m_Folder / "Coords1.csv") << "x";
    std::ofstream(m_Folder / "Coords7.csv") << "x";
    // The name is worked out in the constructor, so both files have to exist before this line.
    CExportPointsDlg dialog(*m_Source, m_Ui, m_Busy);
    EXPECT_EQ(dialog.windowTitle(), "Export Points (Grids) Coordinates");
    EXPECT_EQ(dialog.Output()->Path(), (m_Folder / "Coords8.csv").string());
    EXPECT_EQ(dialog.Images()->Names(), (std::vector<std::string>{"000001.000.jpg", "000002.000.jpg"}));
    EXPECT_TRUE(dialog.AllPoints()->isChecked());
    EXPECT_EQ(dialog.Coordinates()->text(), "Grid Point Coordinates");
    EXPECT_TRUE(dialog.Coordinates()->isChecked());
    EXPECT_FALSE(dialog.DeformationTensor()->isChecked());
    // The structure has no polygons: no strains to export.
    for (QCheckBox* box : {dialog.PrincipalStrains(), dialog.CoordinateStrains()}) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
    }

    ZPoly& cell = m_Source->m_Review.m_Structure.m_Polygons[1];
    cell.m_Id = 1;
    // A second dialog is needed because the strain boxes are set up only during construction.
    CExportPointsDlg withCells(*m_Source, m_Ui, m_Busy);
    EXPECT_TRUE(withCells.PrincipalStrains()->isChecked());
    EXPECT_TRUE(withCells.CoordinateStrains()->isEnabled());
}

TEST_F(ExportPointsDlgTest, AllErrorsInOneBoxAndTheDialogStays)
{
    CExportPointsDlg dialog(*m_Source, m_Ui, m_Busy);
    dialog.show();
    dialog.Output()->SetPath("");
    dialog.Images()->OnClear();
    dialog.Coordinates()->setChecked(false);
    // The expected text below still asks for something to export, so the tensor alone does not
    // count as a choice.
    dialog.DeformationTensor()->setChecked(true);
    dialog.accept();
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error:  Output Filename is Required \nError:  No Images Selected \n"
                                        "Error:  Please Select something to Export \n");
    EXPECT_EQ(m_Ui.Questions()[0].flags, orbisk::MB_OK);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ExportPointsDlgTest, ListAddsOnlyNewNamesAndDeletesTheSelected)
{
    CExportPointsDlg dialog(*m_Source, m_Ui, m_Busy);
    // Image 2 is already listed and image 3 is new, so Add appends one name.
    m_Source->m_Review.m_Selected = {2, 3};
    dialog.Images()->OnAdd();
    EXPECT_EQ(dialog.Images()->Names(),
              (std::vector<std::string>{"000001.000.jpg", "000002.000.jpg", "000003.000.jpg"}));
    dialog.Images()->List()->item(0)->setSelected(true);
    // Rows 0 and 2 go in one call. If row 0 were removed first and row 2 looked up afterwards,
    // only two entries would be left and the third name would survive.
    dialog.Images()->List()->item(2)->setSelected(true);
    dialog.Images()->OnDelete();
    EXPECT_EQ(dialog.Images()->Names(), (std::vector<std::string>{"000002.000.jpg"}));
    // Replaces the modal save dialog, which would wait for a user.
    dialog.Output()->m_Choose = [] { return QStringLiteral("/data/chosen.csv"); };
    dialog.Output()->OnBrowse();
    EXPECT_EQ(dialog.Output()->Edit()->text(), "/data/chosen.csv");
}

TEST_F(ExportPointsDlgTest, OkWritesTheFileAndCloses)
{
    WriteResult("Run1.000001.000.jpg", {{10, 20}, {30, 40}});
    // This image lacks the second point, so its row in the file ends with two empty cells under X2
    // and Y2.
    WriteResult("Run1.000002.000.jpg", {{11, 20}});
    CExportPointsDlg dialog(*m_Source, m_Ui, m_Busy);
    dialog.show();
    // Given without an extension on purpose: accept has to add ".csv" and show the result in the
    // edit.
    dialog.Output()->SetPath((m_Folder / "points").string());
    dialog.accept();
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_EQ(dialog.Output()->Path(), (m_Folder / "points.csv").string());
    EXPECT_EQ(ReadFile(m_Folder / "points.csv"), "Grid Point Coordinates (pixels)\n"
                                                 "FileName,Time(S),X1,Y1,X2,Y2\n"
                                                 "Run1.000001.000.jpg,1,10,20,30,40\n"
                                                 "Run1.000002.000.jpg,2,11,20,,\n");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ExportPointsDlgTest, AnUnwritableFolderIsToldAndACancelLeavesNoFile)
{
    CExportPointsDlg dialog(*m_Source, m_Ui, m_Busy);
    dialog.show();
    // The parent folder does not exist, so the file cannot be opened.
    const fs::path missing = m_Folder / "missing" / "points.csv";
    dialog.Output()->SetPath(missing.string());
    dialog.accept();
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Cannot open output file: " + missing.string());
    EXPECT_TRUE(dialog.isVisible());

    m_Busy.m_Cancel = true;
    dialog.Output()->SetPath((m_Folder / "points.csv").string());
    // The same dialog is used again. This call gets past the guard in accept only because the
    // failed export cleared m_Exporting.
    dialog.accept();
    EXPECT_FALSE(fs::exists(m_Folder / "points.csv"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsExporting());
}

} // namespace
} // namespace review
