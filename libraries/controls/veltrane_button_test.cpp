/*
 * Drives the button with simulated mouse input and reads single pixels of its picture. Each grab()
 * paints the button afresh, so the checks see the current state without waiting for a scheduled
 * repaint. The border gets a colour of its own, which lets the corner pixel tell a drawn border
 * from a hidden one.
 */
#include "controls/veltrane_button.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace controls {
namespace {

class VeltraneButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Parent.resize(200, 100);
        m_Button.setGeometry(50, 30, 80, 40);
        // A border unlike the pressed face, so that a hidden border shows.
        m_Button.SetBorderColor(QColor(0x11, 0x22, 0x33));
        m_Parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Parent));
        // Parks the pointer outside the button, which starts at (50, 30), so that each test begins
        // without hover.
        QTest::mouseMove(&m_Parent, QPoint(5, 5));
    }

    QColor Face() { return m_Button.grab().toImage().pixelColor(40, 20); }
    QColor Corner() { return m_Button.grab().toImage().pixelColor(0, 0); }

    QWidget m_Parent;
    // Declared after its parent and therefore destroyed first: it leaves the parent's child list
    // before the parent would delete it.
    CVeltraneButton m_Button{"Go", &m_Parent};
};

TEST_F(VeltraneButtonTest, FaceHoverAndPressedColoursWithTheBorderHiddenOnlyWhilePushedUnderTheMouse)
{
    EXPECT_EQ(Face(), QColor(0xE6, 0xE6, 0xE6));
    EXPECT_EQ(Corner(), QColor(0x11, 0x22, 0x33));

    QTest::mouseMove(&m_Button, QPoint(10, 10));
    EXPECT_EQ(Face(), QColor(0xE0, 0xE0, 0xE0));

    QTest::mousePress(&m_Button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(Face(), QColor(0xBD, 0xBD, 0xBD));
    // With the border hidden, the corner shows the pressed fill.
    EXPECT_EQ(Corner(), QColor(0xBD, 0xBD, 0xBD));

    // Dragged off while still pushed: the face colour and the border again.
    QTest::mouseMove(&m_Button, QPoint(120, 60));
    EXPECT_EQ(Face(), QColor(0xE6, 0xE6, 0xE6));
    EXPECT_EQ(Corner(), QColor(0x11, 0x22, 0x33));
    // (120, 60) lies outside the 80 x 40 button, so after the release the face is expected and not
    // the hover colour.
    QTest::mouseRelease(&m_Button, Qt::LeftButton, Qt::NoModifier, QPoint(120, 60));
    EXPECT_EQ(Face(), QColor(0xE6, 0xE6, 0xE6));
}

TEST_F(VeltraneButtonTest, ColoursCanBeChanged)
{
    m_Button.SetFaceColor(QColor(0xFA, 0xFA, 0xFA));
    m_Button.SetHoverColor(QColor(0xFA, 0xFA, 0xFA));
    EXPECT_EQ(Face(), QColor(0xFA, 0xFA, 0xFA));
    QTest::mouseMove(&m_Button, QPoint(10, 10));
    EXPECT_EQ(Face(), QColor(0xFA, 0xFA, 0xFA));
}

} // namespace
} // namespace controls
