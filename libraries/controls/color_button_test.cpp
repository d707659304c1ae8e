/*
 * Shows a button in a real window, moves the mouse on and off it and compares one painted pixel
 * with the colours set or with the palette's.
 */
#include "controls/color_button.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace controls {
namespace {

class ColorButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Parent.resize(200, 100);
        m_Button.setGeometry(50, 30, 60, 24);
        m_Parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Parent));
    }

    // Grabbing paints the button at once, so no pending update has to be awaited. The pixel lies
    // well inside the 2 pixel edge left for the frame.
    QColor Face() { return m_Button.grab().toImage().pixelColor(8, 12); }

    QWidget m_Parent;
    CColorButton m_Button{&m_Parent};
};

TEST_F(ColorButtonTest, ASwatchKeepsItsColourUnderTheMouse)
{
    m_Button.SetColors(Qt::black, Qt::red, Qt::black, Qt::red);
    EXPECT_EQ(Face(), QColor(Qt::red));

    QTest::mouseMove(&m_Button, QPoint(30, 12));
    EXPECT_TRUE(m_Button.IsHovered());
    EXPECT_EQ(Face(), QColor(Qt::red));

    QTest::mouseMove(&m_Parent, QPoint(5, 5));
    EXPECT_FALSE(m_Button.IsHovered());
    EXPECT_EQ(Face(), QColor(Qt::red));
}

TEST_F(ColorButtonTest, HoverColoursShowUnderTheMouseAndDisabledColoursComeFromThePalette)
{
    m_Button.SetColors(Qt::black, Qt::white, Qt::black, Qt::yellow);
    QTest::mouseMove(&m_Button, QPoint(30, 12));
    EXPECT_EQ(Face(), QColor(Qt::yellow));

    // The mouse is still over the button here, so this also shows that disabled wins over hover.
    m_Button.setEnabled(false);
    EXPECT_EQ(Face(), m_Button.palette().color(QPalette::Disabled, QPalette::Button));
}

} // namespace
} // namespace controls
