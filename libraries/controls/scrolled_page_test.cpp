#include "controls/scrolled_page.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace controls {
namespace {

// A page lower than its content scrolls up and down, never sideways, and
// asks its window for the room the content would like.
TEST(ScrolledPage, APageLowerThanItsContentScrollsUpAndDown)
{
    QWidget page;
    QWidget* content = MakeScrolledPage(page);
    content->setMinimumSize(250, 500);
    page.resize(300, 200);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* scroller = page.findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(content->height(), 500);
    EXPECT_GE(page.sizeHint().height(), 500);

    // Room enough: the content takes it all.
    page.resize(400, 700);
    QTest::qWait(0);
    EXPECT_EQ(content->size(), scroller->viewport()->size());
    EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace controls
