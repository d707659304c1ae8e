/*
 * Drives the slider with simulated mouse and key input and checks both the resulting range and the
 * exact sequence of part numbers it signals. One test also reads painted pixels, and one puts the
 * slider in a layout too low for its content.
 */
#include "controls/range_slider.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace controls {
namespace {

class RangeSliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Slider.resize(200, 20);
        m_Slider.show();
        // Once exposed, the widget has had its resize event, so the thumbs have the geometry that
        // presses are tested against.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Slider));
    }

    QList<int> Notes() const
    {
        QList<int> parts;
        for (const QList<QVariant>& call : m_Spy)
            parts.append(call.at(0).toInt());
        return parts;
    }

    CRangeSlider m_Slider;
    // Declared after the slider, which must exist before the spy can connect to it.
    QSignalSpy m_Spy{&m_Slider, &CRangeSlider::rangeChanged};
};

TEST_F(RangeSliderTest, DraggingTheBarWithTheMouseShiftsTheRange)
{
    m_Slider.SetRange(0.6, 0.9);
    const QImage before = m_Slider.grab().toImage();
    // 170 usable pixels of 15-pixel thumbs: the bar spans 0.6..0.9 between them.
    const int barX = 15 + static_cast<int>(0.75 * 170);
    // barX is 15 + 127 = 142, the middle of the bar. Pixel 3 is left of the thumb for 0.6 and so
    // shows the bare track.
    EXPECT_EQ(before.pixelColor(barX, 10), QColor(Qt::white));
    EXPECT_EQ(before.pixelColor(3, 10), QColor(Qt::gray));

    QTest::mousePress(&m_Slider, Qt::LeftButton, Qt::NoModifier, QPoint(barX, 10));
    // 40 pixels of 170 would be a shift of about 0.24, but the right end stops at 1.0. The bar
    // moves by 0.1 only and keeps its width of 0.3.
    QTest::mouseMove(&m_Slider, QPoint(barX + 40, 10));
    QTest::mouseRelease(&m_Slider, Qt::LeftButton, Qt::NoModifier, QPoint(barX + 40, 10));
    EXPECT_DOUBLE_EQ(m_Slider.Left(), 0.7);
    EXPECT_DOUBLE_EQ(m_Slider.Right(), 1.0);
    EXPECT_EQ(Notes(), QList<int>{kRangeBar});
    EXPECT_TRUE(m_Slider.hasFocus());
}

TEST_F(RangeSliderTest, ShiftArrowAtTheLastPixelStillNotifies)
{
    m_Slider.SetMinMax(750, 380);
    m_Slider.SetRange(300, 800);
    // Each call yields a note for both ends. The limits were given in reverse and end up as 380 to
    // 750, and 300 to 800 is cut to them; the range within limits in the test above gives no such
    // notes.
    EXPECT_EQ(Notes(), (QList<int>{kRangeLeft, kRangeRight, kRangeLeft, kRangeRight}));
    m_Spy.clear();
    // The range already fills the limits, so no value changes here, yet one note is expected.
    QTest::keyClick(&m_Slider, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(m_Slider.Left(), 380);
    EXPECT_EQ(m_Slider.Right(), 750);
    EXPECT_EQ(Notes(), QList<int>{kRangeLeft});

    QTest::keyClick(&m_Slider, Qt::Key_Left, Qt::ControlModifier); // not the slider's key
    EXPECT_EQ(m_Spy.size(), 1);
}

// A window shorter than its content squeezes its other widgets, never the
// slider (the strain settings lost theirs so on a small screen).
TEST(RangeSliderLayoutTest, AShortWindowKeepsTheSliderItsHeight)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* slider = new CRangeSlider(&window);
    layout->addWidget(new QLabel(QStringLiteral("Colour band"), &window));
    layout->addWidget(slider);
    layout->addWidget(new QLabel(QStringLiteral("Min"), &window));
    // 30 pixels are too few for two labels and a slider that wants 20 by itself.
    window.resize(300, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(slider->height(), slider->sizeHint().height());
}

} // namespace
} // namespace controls
