/*
 * Puts a real scroll area of 300 by 200 pixels and a helper on either side of the class under
 * test, with content of 1000 by 800. The tests act on the bars, the wheel, the window size or the
 * helper, and check that helper and bars agree afterwards.
 */
#include "controls/scroll_area_window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace controls {
namespace {

class ScrollAreaWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A frame would take pixels from the viewport, and the page would no longer be 300 by 200.
        m_Area.setFrameShape(QFrame::NoFrame);
        m_Area.resize(300, 200);
        m_Area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Area));
        m_Helper.SetDisplaySize(1000, 800);
    }
    QScrollBar& Horizontal() { return *m_Area.horizontalScrollBar(); }
    QScrollBar& Vertical() { return *m_Area.verticalScrollBar(); }

    QAbstractScrollArea m_Area;
    WindowScrollHelper m_Helper;
    // Declared last and so destroyed first, while the area and the helper it refers to still
    // exist.
    ScrollAreaWindow m_Window{m_Area, m_Helper};
};

TEST_F(ScrollAreaWindowTest, TheAreasBarsCoverTheContent)
{
    // The page is the area without bars, whether or not they show.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Vertical().isVisible() && Horizontal().isVisible(); }));
    EXPECT_EQ(m_Helper.GetPageSize(), (ScrollSize{300, 200}));
    // Content less page: 1000 - 300 = 700 across and 800 - 200 = 600 down.
    EXPECT_EQ(Horizontal().maximum(), 700);
    EXPECT_EQ(Vertical().maximum(), 600);
    EXPECT_EQ(Vertical().pageStep(), 200);

    m_Helper.SetDisplaySize(100, 100);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Vertical().isVisible() && !Horizontal().isVisible(); }));
    EXPECT_EQ(m_Helper.GetScrollPosition(), ScrollSize{});
}

TEST_F(ScrollAreaWindowTest, BarActionsWheelAndResizeGoThroughTheHelper)
{
    Vertical().triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(m_Helper.GetScrollPosition().height, 60);
    EXPECT_EQ(Vertical().value(), 60);
    Horizontal().triggerAction(QAbstractSlider::SliderPageStepAdd);
    Horizontal().triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Three pages of 300 would reach 900; the end of the range stops them at 700.
    Horizontal().triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(m_Helper.GetScrollPosition().width, 700);
    EXPECT_EQ(Horizontal().value(), 700);
    // With tracking on, as by default, this triggers SliderMove, the same action as dragging the
    // thumb.
    Horizontal().setSliderPosition(250);
    EXPECT_EQ(m_Helper.GetScrollPosition().width, 250);

    // Fixed here so that the distance does not depend on the platform's setting.
    QApplication::setWheelScrollLines(3);
    const QPoint at(10, 10);
    QWheelEvent wheel(at, m_Area.viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_Area.viewport(), &wheel);
    // One notch down (-120) moves from 60 to 120.
    EXPECT_EQ(m_Helper.GetScrollPosition().height, 120);
    EXPECT_EQ(Vertical().value(), 120);

    // Twice the window: twice the position.
    m_Area.resize(600, 400);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_Helper.GetPageSize() == ScrollSize{600, 400}; }));
    // Across, 250 doubles to 500 but is cut to 1000 - 600 = 400; down, 120 becomes 240, within the
    // new limit of 800 - 400 = 400.
    EXPECT_EQ(m_Helper.GetScrollPosition(), (ScrollSize{400, 240}));
    EXPECT_EQ(Horizontal().value(), 400);
}

} // namespace
} // namespace controls
