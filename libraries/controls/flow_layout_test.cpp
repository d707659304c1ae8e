#include "controls/flow_layout.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace controls {
namespace {

// Groups of 100 x 20, 150 x 30 and 100 x 20 with a hidden one of 500 x 50
// between the last two, 6 apart: a row takes the groups as long as the next
// one fits, the next row starts below the tallest of the row before, and the
// hidden group takes no place, nor does it widen the layout's least size.
TEST(FlowLayoutTest, GroupsWrapWhereTheNextWouldPassTheEdgeAndAHiddenOneTakesNoPlace)
{
    QWidget room;
    auto* layout = new FlowLayout(&room, 6);
    const QSize sizes[] = {{100, 20}, {150, 30}, {500, 50}, {100, 20}};
    for (const QSize& size : sizes) {
        auto* group = new QWidget(&room);
        group->setFixedSize(size);
        layout->addWidget(group);
    }
    layout->itemAt(2)->widget()->hide();

    struct Case
    {
        int width;
        int height;
    };
    const Case cases[] = {
        {400, 30},                   // all three on one row
        {362, 30},                   // exactly
        {361, 30 + 6 + 20},          // the last starts a row
        {256, 30 + 6 + 20},          // the second still fits
        {255, 20 + 6 + 30 + 6 + 20}, // a row each
        {50, 20 + 6 + 30 + 6 + 20},  // narrower than a group: still a row each
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout->heightForWidth(c.width), c.height) << c.width;
    EXPECT_EQ(layout->minimumSize(), QSize(150, 30));
    EXPECT_EQ(layout->sizeHint(), QSize(362, 30));

    layout->setGeometry(QRect(0, 0, 361, 56));
    EXPECT_EQ(layout->itemAt(1)->geometry(), QRect(106, 0, 150, 30));
    EXPECT_EQ(layout->itemAt(3)->geometry(), QRect(0, 36, 100, 20));
}

} // namespace
} // namespace controls
