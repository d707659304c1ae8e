/*
 * Drives a report list with synthetic mouse and key events and checks three things: the state of
 * its model, the signals it emits and the pixels it paints. The fixture fills the list through the
 * model before showing it. The tests then act on one side, the widget or the model, and read the
 * result on the other, so they cover the path from input through the model to signals and back to
 * the display. Cell positions come from the view's own layout, so the window must be exposed
 * first.
 */
#include "controls/report_ctrl.h"

#include "controls/veltrane_header_ctrl.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace controls {
namespace {

// An editable three-column list of three rows, shown offscreen.
class ReportCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReportListModel& list = m_List.Model();
        list.SetColumnsFromSpec("Name, 80;Value, 60, 2;Note, 70");
        list.SetGridLines(true);
        list.SetCheckboxes(kCheckNone);
        list.SetSortable(false);
        list.SetEditable(true);
        for (int row = 0; row < 3; ++row) {
            list.InsertRow(row, "n" + std::to_string(row));
            // The values are "0", "10" and "20", which order the same way as numbers and as text.
            // The Note column gets no text here, so what a test types there is the whole text of
            // the cell.
            list.SetCellText(row, 1, std::to_string(10 * row));
        }
        // Red sits in the low byte: 0x91D9B8 is blue 0x91 (145), green 0xD9 (217) and red 0xB8
        // (184), read back below as QColor(184, 217, 145). Column -1 reaches cell (1, 0), where
        // that pixel is taken.
        list.SetCellBackColor(1, -1, 0x91D9B8);
        // Columns of 80 + 60 + 70 = 210 pixels leave room at the right of the last one; the header
        // test samples x 255 there.
        m_List.resize(260, 140);
        m_List.show();
        // A failed assertion here keeps the test body from running, so no test clicks into a
        // window without a layout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_List));
    }
    // The result is in viewport coordinates, as visualRect gives them, so the events must be sent
    // to the viewport and not to the table itself.
    QPoint CellCentre(int row, int column)
    {
        return m_List.visualRect(m_List.model()->index(row, column)).center();
    }
    void Click(int row, int column)
    {
        QTest::mouseClick(m_List.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(row, column));
    }
    QColor PixelLeftOf(int row, int column)
    {
        const QRect cell = m_List.visualRect(m_List.model()->index(row, column));
        // grab() renders at the moment of the call, so there is no repaint to wait for. The cell's
        // coordinates index the image directly, which holds at a device pixel ratio of 1.
        return m_List.viewport()->grab().toImage().pixelColor(cell.left() + 3, cell.top() + 3);
    }

    CReportCtrl m_List;
};

TEST_F(ReportCtrlTest, ClickSelectsAndASecondClickEditsThatCell)
{
    Click(1, 2);
    EXPECT_EQ(m_List.Model().FindNextRow(kRowSelected, -1), 1);
    EXPECT_FALSE(m_List.Model().IsEditing());
    // A selected row paints light grey on blue over its own colours.
    EXPECT_EQ(PixelLeftOf(1, 0), QColor(74, 151, 204));

    // Row 1 is already selected, so this click starts an edit, and in the column clicked now
    // rather than in column 2 of the first click.
    Click(1, 1);
    ASSERT_TRUE(m_List.Model().IsEditing());
    EXPECT_EQ(m_List.Model().GetEditColumn(), 1);
    ASSERT_NE(m_List.Editor(), nullptr);
    EXPECT_TRUE(m_List.Editor()->isVisible());
    EXPECT_EQ(m_List.Editor()->text(), "10");

    // Escape discards what was typed.
    QTest::keyClicks(m_List.Editor(), "77");
    QTest::keyClick(m_List.Editor(), Qt::Key_Escape);
    EXPECT_FALSE(m_List.Model().IsEditing());
    // Ending an edit hides the editor but does not delete it, so Editor() can still be used here.
    EXPECT_FALSE(m_List.Editor()->isVisible());
    EXPECT_EQ(m_List.Model().GetCellText(1, 1), "10");

    // Deselected, the row shows its own colour again.
    Click(0, 0);
    EXPECT_EQ(PixelLeftOf(1, 0), QColor(184, 217, 145));
}

TEST_F(ReportCtrlTest, TabCommitsAndWrapsToTheFirstColumn)
{
    QSignalSpy edited(&m_List, &CReportCtrl::Edited);
    // Started on the model, without a click: the control has to follow the model's change and show
    // its editor.
    ASSERT_TRUE(m_List.Model().StartEdit(2, 2));
    QTest::keyClicks(m_List.Editor(), "late");
    QTest::keyClick(m_List.Editor(), Qt::Key_Tab);
    EXPECT_EQ(m_List.Model().GetCellText(2, 2), "late");
    // Column 2 is the last one, so Tab stays in row 2 and goes on at column 0, whose text "n2" the
    // editor now shows.
    EXPECT_EQ(m_List.Model().GetEditRow(), 2);
    EXPECT_EQ(m_List.Model().GetEditColumn(), 0);
    EXPECT_EQ(m_List.Editor()->text(), "n2");
    EXPECT_TRUE(m_List.Editor()->hasFocus());
    // One commit gives one signal; starting the next edit adds none. Argument 1 is the column that
    // was left, 2, not the one now being edited.
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(1).toInt(), 2);
    QTest::keyClick(m_List.Editor(), Qt::Key_Return);
    EXPECT_FALSE(m_List.Model().IsEditing());
}

TEST_F(ReportCtrlTest, DeleteAndDoubleClickAreRowActions)
{
    QSignalSpy actions(&m_List, &CReportCtrl::RowAction);
    Click(0, 0);
    QTest::keyClick(&m_List, Qt::Key_Delete);
    QTest::mouseDClick(m_List.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 1));
    // A count of two also shows that the plain click on row 0 reported no row action.
    ASSERT_EQ(actions.count(), 2);
    EXPECT_EQ(actions.at(0).at(0).toInt(), kRowActionDeleteKey);
    EXPECT_EQ(actions.at(1).at(0).toInt(), kMouseLeftDoubleClick);
    // A double click neither edits nor changes the selection by itself.
    EXPECT_FALSE(m_List.Model().IsEditing());
}

// The widths given suit another platform's font: a column is at least as wide
// as its heading and its texts, also after a cell's text grows, and a width
// the user chose stays while the texts fit it.
TEST_F(ReportCtrlTest, AColumnIsAtLeastAsWideAsItsHeadingAndTexts)
{
    const QFontMetrics cells(m_List.font());
    // The indent counts twice, once for either side of the text.
    const int margin = 2 * CVeltraneHeaderCtrl::kTextIndent;
    EXPECT_EQ(m_List.columnWidth(0), 80);
    const std::string longText = "a text much wider than eighty pixels";
    m_List.Model().SetCellText(2, 0, longText);
    // The width is checked right after the text is set, so the column must widen during that call,
    // and by exactly what the text needs.
    EXPECT_EQ(m_List.columnWidth(0), cells.horizontalAdvance(QString::fromStdString(longText)) + margin);

    // Stands for a width dragged by the user: "short" needs less than 150, so the column must not
    // shrink back to its text or to the 70 given.
    m_List.setColumnWidth(2, 150);
    m_List.Model().SetCellText(0, 2, "short");
    EXPECT_EQ(m_List.columnWidth(2), 150);

    m_List.Model().SetColumnsFromSpec("A heading wider than its column, 20");
    // Headings are measured in the header's own font, which may differ from that of the cells.
    const QFontMetrics headings(m_List.horizontalHeader()->font());
    EXPECT_GE(m_List.columnWidth(0),
              headings.horizontalAdvance(QStringLiteral("A heading wider than its column")) + margin);
}

TEST_F(ReportCtrlTest, HeaderIsFlatGreyAndTaller)
{
    auto* header = qobject_cast<CVeltraneHeaderCtrl*>(m_List.horizontalHeader());
    ASSERT_NE(header, nullptr);
    const QImage picture = header->grab().toImage();
    EXPECT_EQ(picture.pixelColor(3, 2), QColor(0xE0, 0xE0, 0xE0));
    // Column 0 is 80 pixels wide and covers x 0 to 79, so x 79 is its last pixel, where the darker
    // dividing line runs.
    EXPECT_EQ(picture.pixelColor(79, header->height() / 2), QColor(0xBD, 0xBD, 0xBD));
    EXPECT_EQ(picture.pixelColor(255, 2), QColor(0xE0, 0xE0, 0xE0));
    // A standard header with the same font and model gives the height to compare with, so the
    // check does not depend on the platform's font.
    QHeaderView plain(Qt::Horizontal);
    plain.setFont(header->font());
    plain.setModel(m_List.model());
    EXPECT_EQ(header->sizeHint().height(), plain.sizeHint().height() + 7);
    EXPECT_EQ(m_List.model()->headerData(1, Qt::Horizontal).toString(), "Value");
}

TEST_F(ReportCtrlTest, SortableHeadingsSortOnClick)
{
    QSignalSpy sorted(&m_List, &CReportCtrl::Sorted);
    m_List.Model().SetSortable(true);
    QHeaderView* header = m_List.horizontalHeader();
    // Ten pixels into the section keeps the click off the border, where a press would start
    // resizing the column.
    const QPoint value(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, value);
    // The second click on the same heading reverses the order, so the second signal carries false
    // for ascending and "20" comes first.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, value);
    ASSERT_EQ(sorted.count(), 2);
    EXPECT_FALSE(sorted.at(1).at(1).toBool());
    EXPECT_EQ(m_List.Model().GetCellText(0, 1), "20");
    EXPECT_EQ(m_List.model()->index(0, 1).data().toString(), "20");
}

} // namespace
} // namespace controls
