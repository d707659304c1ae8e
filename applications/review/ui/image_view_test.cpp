/*
 * Drives the image view with simulated mouse and key events against a fake document and checks
 * what comes back. The fixture shows a 100 x 80 image in a 300 x 200 view; a test sets zoom,
 * colours or mouse mode on the document, clicks or drags in the viewport, then reads the document,
 * the scroll bars or grabbed pixels. The expected greys equal the image column, so a colour tells
 * which column was drawn at a place. Zoom, mode and selection carry over from step to step, so the
 * order inside a test matters.
 */
#include "review/ui/image_view.h"

#include "review/ui/fake_review_document.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace review {
namespace {

class ImageViewTest : public ::testing::Test
{
protected:
    explicit ImageViewTest(uint32_t width = 100, uint32_t height = 80) : m_Document(width, height)
    {
        // Refreshes the view when the document reports an update, so a test that changes the
        // document through the view needs no refresh of its own.
        m_Document.m_OnUpdate = [this] { m_View.RefreshView(); };
        // Larger than the default image in both directions: at zoom 1 nothing scrolls and viewport
        // positions equal image pixels.
        m_View.resize(300, 200);
        m_View.show();
        m_View.RefreshView();
    }

    QWidget* Viewport() { return m_View.viewport(); }
    // Grabbing renders the view anew, so a call here is also a paint with its side effects; the
    // template preview test counts on that.
    QColor Pixel(int x, int y) { return m_View.grab().toImage().pixelColor(x, y); }
    void Click(QPoint at) { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at); }
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Viewport(), to);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, to);
    }
    void SetZoom(double zoom)
    {
        // Assigning the settings notifies nobody, hence the explicit refresh.
        m_Document.m_Settings.m_ZoomX = m_Document.m_Settings.m_ZoomY = zoom;
        m_View.RefreshView();
    }
    uint32_t AddPoint(float x, float y)
    {
        const uint32_t id = m_Document.m_Structure.NextPointId();
        // The map key and m_Id must be the same id; operator[] creates the entry.
        ZPoint& p = m_Document.m_Structure.m_Points[id];
        p.m_Id = id;
        p.m_X = x;
        p.m_Y = y;
        return id;
    }

    // Declared before the view, which holds a reference to it: built first and destroyed last.
    FakeReviewDocument m_Document;
    CImageView m_View{m_Document};
};

TEST_F(ImageViewTest, ZoomingOutBlanksTheStripsTheFormerPictureCovered)
{
    // Colours keep red in the lowest byte, so 0x0000FF is red and 0x00FF00 is green.
    m_Document.m_Settings.m_BackgroundColor = 0x0000FF; // red
    // This grab also paints the picture at zoom 1, which gives the next paint a larger former
    // picture to blank.
    EXPECT_EQ(Pixel(90, 70), QColor(90, 90, 90));
    // The picture shrinks to 50 x 40, so (90, 10) lies to its right and (20, 70) below it, both
    // within the former 100 x 80.
    SetZoom(0.5);
    // The next paint blanks them; the view's background covers them after that.
    const QImage picture = m_View.grab().toImage();
    EXPECT_EQ(picture.pixelColor(90, 10), QColor(Qt::red));    // right strip
    EXPECT_EQ(picture.pixelColor(20, 70), QColor(Qt::red));    // bottom strip
    EXPECT_EQ(picture.pixelColor(20, 10), QColor(40, 40, 40)); // the picture: image column 40
}

// An image larger than the window in both directions, so that both scroll bars have a range to
// centre in.
class LargeImageViewTest : public ImageViewTest
{
protected:
    LargeImageViewTest() : ImageViewTest(400, 400) {}
};

TEST_F(LargeImageViewTest, ASizeChangeCentresOnceAndARedrawKeepsThePosition)
{
    // Measured instead of taken as 300 x 200, because visible scroll bars take space from the
    // viewport.
    const int width = Viewport()->width();
    const int height = Viewport()->height();
    EXPECT_EQ(m_View.horizontalScrollBar()->value(), (400 - width) / 2);
    EXPECT_EQ(m_View.verticalScrollBar()->value(), (400 - height) / 2);
    m_View.horizontalScrollBar()->setValue(10);
    m_View.verticalScrollBar()->setValue(20);
    // The zoomed size is unchanged here, so the position set by hand must survive.
    m_View.RefreshView();
    EXPECT_EQ(m_View.horizontalScrollBar()->value(), 10);
    EXPECT_EQ(m_View.verticalScrollBar()->value(), 20);
    SetZoom(2);
    EXPECT_EQ(m_View.horizontalScrollBar()->value(), (800 - width) / 2);
    EXPECT_EQ(m_View.verticalScrollBar()->value(), (800 - height) / 2);
    // A click is placed in the picture, the scroll offset added.
    Click({10, 20});
    // With a viewport 300 wide the offset is (800 - 300) / 2 = 250, and a click at 10 lands on
    // column (10 + 250) / 2 = 130.
    EXPECT_EQ(m_Document.m_Profile.GetInt("Data", "PointX", -1), (10 + (800 - width) / 2) / 2);
    EXPECT_EQ(m_Document.m_Profile.GetInt("Data", "PointY", -1), (20 + (800 - height) / 2) / 2);
}

TEST_F(ImageViewTest, TheTemplatePreviewShowsOnOneDrawingOnly)
{
    AddPoint(5, 5);
    m_Document.m_Settings.m_ShowTemplatePreview = true;
    m_Document.m_Settings.m_TemplatePreviewColor = 0x00FF00; // green
    // The outline's top edge runs from (10, 10) to (60, 10), so the probe at (30, 10) lies on it.
    m_Document.m_Settings.m_TemplatePreviewOutlines = {{{10, 10}, {60, 10}, {60, 50}, {10, 50}}};
    // The first grab draws the preview and clears its flag; the second therefore shows the bare
    // image, grey 30 at column 30.
    EXPECT_EQ(Pixel(30, 10), QColor(Qt::green));
    EXPECT_FALSE(m_Document.m_Settings.m_ShowTemplatePreview);
    EXPECT_EQ(Pixel(30, 10), QColor(30, 30, 30));
}

TEST_F(ImageViewTest, AClickInAnyModeWritesTheImagePixel)
{
    SetZoom(2);
    for (int mode : {0, 1, 2, 3, 4, 8}) {
        // Reset for each mode, since neighbouring modes can hit the same column: modes 1 and 2
        // click at 42 and 43, and both halve to 21. Without the reset a click that wrote nothing
        // would pass.
        m_Document.m_Profile.SetInt("Data", "PointX", -1);
        m_Document.m_Profile.SetInt("Data", "PointY", -1);
        m_Document.m_Modes.Set(mode);
        Click({41 + mode, 31});
        EXPECT_EQ(m_Document.m_Profile.GetInt("Data", "PointX", -1), (41 + mode) / 2) << mode;
        EXPECT_EQ(m_Document.m_Profile.GetInt("Data", "PointY", -1), 15) << mode;
    }
}

TEST_F(ImageViewTest, TheZoomBoxReturnsToThePreviousMode)
{
    // Mode 4 is set first so that the zoom box has a mode to return to.
    m_Document.m_Modes.Set(4);
    m_Document.m_Modes.Set(8);
    Click({20, 20});
    EXPECT_EQ(m_Document.m_Modes.Mode(), 4);
    EXPECT_EQ(m_Document.m_Settings.m_ZoomX, 1.0);
    // A band without height is no rectangle either.
    m_Document.m_Modes.Set(8);
    Drag({10, 20}, {60, 20});
    EXPECT_EQ(m_Document.m_Modes.Mode(), 4);
    EXPECT_EQ(m_Document.m_Settings.m_ZoomX, 1.0);
    // 50 x 40 in a 300 x 200 window: five times larger.
    m_Document.m_Modes.Set(8);
    // The width would allow 300 / 50 = 6 and the height 200 / 40 = 5; the smaller factor keeps the
    // whole band visible.
    Drag({10, 20}, {60, 60});
    EXPECT_EQ(m_Document.m_Modes.Mode(), 4);
    EXPECT_DOUBLE_EQ(m_Document.m_Settings.m_ZoomX, 5.0);
    EXPECT_DOUBLE_EQ(m_Document.m_Settings.m_ZoomY, 5.0);
    EXPECT_DOUBLE_EQ(m_Document.m_Settings.m_PrevZoomX, 1.0);
    EXPECT_EQ(m_Document.m_Zoom, "500%");
    // The band's corner (10, 20) times five is the new scroll position.
    EXPECT_EQ(m_View.horizontalScrollBar()->value(), 50);
    EXPECT_EQ(m_View.verticalScrollBar()->value(), 100);
    // Six times larger again would draw the image 36000 pixels wide, more
    // than a view has whole pixels for: the zoom stays.
    SetZoom(60);
    m_Document.m_Modes.Set(8);
    // The band is 33 high so that the width decides: 300 / 50 = 6 is below 200 / 33, about 6.06.
    Drag({10, 20}, {60, 53});
    EXPECT_EQ(m_Document.m_Modes.Mode(), 4);
    EXPECT_DOUBLE_EQ(m_Document.m_Settings.m_ZoomX, 60.0);
    EXPECT_DOUBLE_EQ(m_Document.m_Settings.m_ZoomY, 60.0);
}

TEST_F(ImageViewTest, StructureEditsByMode)
{
    SetZoom(2);
    // Mode 3 adds a point at the image pixel: half the view position.
    m_Document.m_Modes.Set(3);
    Click({40, 30});
    ASSERT_EQ(m_Document.m_Structure.m_Points.size(), 1u);
    const uint32_t id = m_Document.m_Structure.m_Points.begin()->first;
    // Refers into the structure's own container, so it must not be read once Delete has removed
    // the point.
    ZPoint& point = m_Document.m_Structure.m_Points.at(id);
    EXPECT_EQ(point.m_X, 20);
    EXPECT_EQ(point.m_Y, 15);

    // Mode 4 toggles the point under the cursor; a drag selects inside it and
    // becomes the selection rectangle, divided by the zoom.
    m_Document.m_Modes.Set(4);
    // At zoom 2 the point (20, 15) is drawn at (40, 30), one pixel from this click.
    Click({41, 31});
    EXPECT_EQ(point.m_Selected, 1);
    Click({41, 31});
    EXPECT_EQ(point.m_Selected, 0);
    // Divided by 2 the band spans (10, 5) to (40, 35), which contains the point. The selection it
    // leaves is what Delete acts on at the end.
    Drag({20, 10}, {80, 70});
    EXPECT_EQ(point.m_Selected, 1);
    EXPECT_EQ(m_View.GetSelectionRect(), (orbisk::ImageRect{10, 5, 40, 35}));

    // Mode 1 drags the point by the mouse movement.
    m_Document.m_Modes.Set(1);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, {40, 30});
    // Two moves of 10 view pixels, 5 image pixels each, take the point from 20 to 30. Measuring
    // both from the press would add 5 and then 10 and end at 35.
    QTest::mouseMove(Viewport(), {50, 40});
    QTest::mouseMove(Viewport(), {60, 50});
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, {60, 50});
    EXPECT_EQ(point.m_X, 30);
    EXPECT_EQ(point.m_Y, 25);
    // Moving without the button moves nothing.
    QTest::mouseMove(Viewport(), {100, 100});
    EXPECT_EQ(point.m_X, 30);

    // Delete removes the selected points, on release.
    m_View.setFocus();
    QTest::keyClick(&m_View, Qt::Key_Delete);
    EXPECT_TRUE(m_Document.m_Structure.m_Points.empty());
}

TEST_F(ImageViewTest, PixelReadoutInsideTheImageOnly)
{
    QTest::mouseMove(Viewport(), {37, 12});
    EXPECT_EQ(m_View.PixelText(), "  (37,12)  37");
    EXPECT_EQ(m_Document.m_Status, "  (37,12)  37\t");
    // Column 150 is outside the 100 columns but still inside the viewport, so the old text has to
    // be cleared.
    QTest::mouseMove(Viewport(), {150, 12});
    EXPECT_EQ(m_View.PixelText(), "");
}

TEST_F(ImageViewTest, TheCopiedPictureHasNoSelectionRectangle)
{
    m_Document.m_Settings.m_RectangleColor = 0x00FF00;
    m_View.SetSelectionRect({10, 10, 50, 40});
    // (30, 10) is on the rectangle's top edge: green on screen, plain image grey in the copy.
    EXPECT_EQ(Pixel(30, 10), QColor(Qt::green));
    const QImage copy = m_View.RenderPicture();
    // The size is that of the zoomed picture, not of the 300 x 200 window.
    EXPECT_EQ(copy.size(), QSize(100, 80));
    EXPECT_EQ(copy.pixelColor(30, 10), QColor(30, 30, 30));
    QTemporaryDir folder;
    const std::string file = folder.filePath("current.png").toStdString();
    ASSERT_TRUE(m_View.CopyPicture(file));
    EXPECT_EQ(QImage(QString::fromStdString(file)).pixelColor(30, 10), QColor(30, 30, 30));
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(100, 80));
}

TEST_F(ImageViewTest, PrintingGivesOnePageAndKeepsTheZoom)
{
    // Printing draws at zoom 1, so only a different zoom can show that the screen's value is put
    // back.
    SetZoom(2.5);
    QTemporaryDir folder;
    const QString file = folder.filePath("print.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    m_View.Print(printer);
    EXPECT_EQ(m_Document.m_Settings.m_ZoomX, 2.5);
    EXPECT_EQ(m_Document.m_Settings.m_ZoomY, 2.5);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // "/Type /Page" also matches the start of "/Type /Pages", the page tree's entry, so those
    // matches are subtracted: 2 - 1 leaves one page.
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1);
}

} // namespace
} // namespace review
