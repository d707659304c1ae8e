#include "controls/tiles_layout.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <array>

namespace controls {
namespace {

// Four graphs of at least 200 x 150 in a room of some width: as many side by
// side as keep their least width, in even rows, sharing the room.
TEST(TilesLayoutTest, TilesGoSideBySideAsFarAsTheirLeastWidthAllowsInEvenRows)
{
    struct Case
    {
        int width;
        int shown;
        int columns;
        int rows;
    };
    const Case cases[] = {
        {1000, 4, 4, 1}, // 4 x 200 and three gaps of 10 fit
        {830, 4, 4, 1},  // exactly
        {829, 4, 2, 2},  // three fit: two rows, so two of two
        {420, 4, 2, 2},  {409, 4, 1, 4}, {630, 3, 3, 1}, {500, 3, 2, 2}, {300, 1, 1, 1},
    };
    for (const Case& c : cases) {
        QWidget room;
        auto* layout = new TilesLayout(&room, 10);
        std::array<QWidget*, 4> tiles{};
        for (int i = 0; i < 4; ++i) {
            tiles[static_cast<size_t>(i)] = new QWidget(&room);
            tiles[static_cast<size_t>(i)]->setMinimumSize(200, 150);
            tiles[static_cast<size_t>(i)]->setVisible(i < c.shown);
            layout->addWidget(tiles[static_cast<size_t>(i)]);
        }
        const int height = layout->heightForWidth(c.width);
        EXPECT_EQ(height, c.rows * 150 + (c.rows - 1) * 10) << c.width << " " << c.shown;
        layout->setGeometry(QRect(0, 0, c.width, height));
        const int width = (c.width - (c.columns - 1) * 10) / c.columns;
        for (int i = 0; i < c.shown; ++i) {
            const QRect expected((i % c.columns) * (width + 10), (i / c.columns) * 160, width, 150);
            EXPECT_EQ(tiles[static_cast<size_t>(i)]->geometry(), expected) << c.width << " tile " << i;
        }
    }
}

TEST(TilesLayoutTest, TheRoomsExtraHeightIsSharedByTheRows)
{
    QWidget room;
    auto* layout = new TilesLayout(&room, 10);
    std::array<QWidget*, 2> tiles{new QWidget(&room), new QWidget(&room)};
    for (QWidget* tile : tiles) {
        tile->setMinimumSize(200, 100);
        layout->addWidget(tile);
    }
    EXPECT_EQ(layout->minimumSize(), QSize(200, 100));
    layout->setGeometry(QRect(0, 0, 300, 410));
    EXPECT_EQ(tiles[0]->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(tiles[1]->geometry(), QRect(0, 210, 300, 200));
}

} // namespace
} // namespace controls
