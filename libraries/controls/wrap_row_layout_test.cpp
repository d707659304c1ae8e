#include "controls/wrap_row_layout.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <array>

namespace controls {
namespace {

// A column of buttons (100 wide, no stretch), a list (200, stretch 1), the
// image (300, stretch 3) and a tracking column (250, stretch 1), each at
// least 100 high; gaps of 10.
class WrappedColumns : public ::testing::Test
{
protected:
    WrappedColumns()
    {
        const int widths[] = {100, 200, 300, 250};
        const int stretches[] = {0, 1, 3, 1};
        for (size_t i = 0; i < m_Columns.size(); ++i) {
            m_Columns[i] = new QWidget(&m_Room);
            m_Columns[i]->setMinimumSize(widths[i], 100);
            m_Layout->addWidget(m_Columns[i], stretches[i]);
        }
    }

    QWidget m_Room;
    WrapRowLayout* m_Layout = new WrapRowLayout(&m_Room, 10);
    std::array<QWidget*, 4> m_Columns{};
};

TEST_F(WrappedColumns, ColumnsThatFitShareTheSpareWidthByTheirStretch)
{
    // 880 of least widths and gaps in 1050: 170 to share, 34 : 102 : 34.
    EXPECT_EQ(m_Layout->heightForWidth(1050), 100);
    m_Layout->setGeometry(QRect(0, 0, 1050, 300));
    EXPECT_EQ(m_Columns[0]->geometry(), QRect(0, 0, 100, 300));
    EXPECT_EQ(m_Columns[1]->geometry(), QRect(110, 0, 234, 300));
    EXPECT_EQ(m_Columns[2]->geometry(), QRect(354, 0, 402, 300));
    EXPECT_EQ(m_Columns[3]->geometry(), QRect(766, 0, 284, 300));
}

// Narrower than all four: the last goes to a row of its own across the whole
// width; the rows share the height beyond their least.
TEST_F(WrappedColumns, TheLastColumnsWrapBelowWhereTheyDoNotFit)
{
    EXPECT_EQ(m_Layout->heightForWidth(700), 210);
    m_Layout->setGeometry(QRect(0, 0, 700, 410));
    EXPECT_EQ(m_Columns[0]->geometry(), QRect(0, 0, 100, 200));
    EXPECT_EQ(m_Columns[1]->geometry(), QRect(110, 0, 220, 200));
    EXPECT_EQ(m_Columns[2]->geometry(), QRect(340, 0, 360, 200));
    EXPECT_EQ(m_Columns[3]->geometry(), QRect(0, 210, 700, 200));
    // One column a row at the least width of the widest.
    EXPECT_EQ(m_Layout->minimumSize(), QSize(300, 100));
    EXPECT_EQ(m_Layout->heightForWidth(300), 430);
}

TEST_F(WrappedColumns, AHiddenColumnTakesNoPlace)
{
    m_Columns[2]->hide();
    m_Layout->setGeometry(QRect(0, 0, 700, 100));
    EXPECT_EQ(m_Columns[3]->geometry().top(), 0);
    EXPECT_EQ(m_Columns[3]->geometry().right(), 699);
}

} // namespace
} // namespace controls
