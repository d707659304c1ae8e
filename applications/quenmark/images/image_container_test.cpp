/*
 * Exercises the image window from outside: synthetic mouse events go in through its viewport, and
 * results are read back as rendered pixels, signals, and state left in the fake document, the edge
 * tracker or a saved file. The fixture shows a grey ramp at zoom 1 in a window larger than the
 * image, so window and image coordinates coincide until a test zooms. Because a column's grey
 * value is known, an expected colour tells whether an overlay or the bare image lies at a point.
 * Tests that need another image, mouse mode or document set it before sending events.
 */
#include "quenmark/images/image_container.h"

#include "images/image_mono.h"
#include "images/image_rgb8.h"
#include "images/test_media_codecs.h"
#include "platform/headless_ui_service.h"
#include "quenmark/core/edge_tracker.h"
#include "quenmark/core/image_container_data.h"
#include "quenmark/core/scripted_save_path_chooser.h"
#include "review/ui/fake_review_document.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// Overlay data a test can change at any time. The container holds a pointer to it, so new points
// or a new strain appear at the next render without another SetDocument call.
struct FakeContainerData final : ImageContainerData
{
    std::vector<TrackedPoint> points;
    std::optional<double> strainX;
    std::filesystem::path folder;

    std::vector<TrackedPoint> GetControlPointsAtCurrentImage() const override { return points; }
    std::optional<double> GetStrainAtCurrentImage(int axis) const override
    {
        // Strain exists for axis 0 at most; other axes report none, so a strain label in these
        // tests depends on strainX alone.
        return axis == 0 ? strainX : std::nullopt;
    }
    std::filesystem::path GetTestFolder() const override { return folder; }
};

// Pixels are compared without their alpha.
QRgb Rgb8(int r, int g, int b)
{
    // qRgb sets the alpha byte to 255. The mask removes it, so that black compares equal to plain
    // 0.
    return qRgb(r, g, b) & 0xFFFFFF;
}

// A 400 x 300 grey image (value = column) in a larger window at zoom 1.
class ImageContainerTest : public ::testing::Test
{
protected:
    ImageContainerTest()
    {
        // 200 pixels wider and 100 higher than the image, which leaves a black band to the right
        // and one below.
        m_Container.resize(600, 400);
        m_Container.show(); // sizes reach the viewport
        m_Container.SetDocument(&m_Document, &m_Data);
        m_Container.SetImage(&m_Document.m_Image);
        // Selection is the starting mode; tests that edit the structure or zoom by a band switch
        // it first.
        m_Document.m_Modes.Set(4);
        m_Document.m_Settings.m_EditMode = 1;
    }

    QWidget* Viewport() { return m_Container.viewport(); }
    // Renders the window anew for every call, so overlay flags and settings take effect here
    // although their setters do not redraw.
    QRgb Pixel(int x, int y) { return m_Container.RenderClient().pixel(x, y) & 0xFFFFFF; }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // sendEvent delivers synchronously and does not take ownership, so an event on the stack
        // is enough and its effects are visible on return. The button that caused the event and
        // the buttons still held are separate: a drag move has no causing button but the left one
        // held, and a release has none held.
        QMouseEvent event(type, at, Viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &event);
    }
    void Move(QPoint at, bool down = false)
    {
        Send(QEvent::MouseMove, at, Qt::NoButton, down ? Qt::LeftButton : Qt::NoButton);
    }
    void Press(QPoint at) { Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        Move(to, true);
        Release(to);
    }

    // Members are destroyed in reverse order, so declaring the document and data before the
    // container makes them outlive it, as SetDocument requires.
    review::FakeReviewDocument m_Document{400, 300};
    FakeContainerData m_Data;
    ImageContainer m_Container;
};

TEST_F(ImageContainerTest, ImageWithBlackBandsAndAZoomThatFitsLargeImages)
{
    EXPECT_EQ(Pixel(10, 10), Rgb8(10, 10, 10));
    EXPECT_EQ(Pixel(450, 100), 0u); // right of the image
    EXPECT_EQ(Pixel(100, 350), 0u); // below it
    EXPECT_EQ(m_Container.GetDisplayedRect(), (orbisk::ImageRect{0, 0, 400, 300}));

    QSignalSpy zoomTexts(&m_Container, &ImageContainer::zoomTextChanged);
    m_Container.FitZoom(); // fits already
    EXPECT_EQ(m_Document.m_Settings.m_ZoomX, 1.0);
    review::FakeReviewDocument large(2000, 1000);
    m_Container.SetDocument(&large, &m_Data);
    m_Container.SetImage(&large.m_Image);
    m_Container.resize(1000, 800);
    m_Container.FitZoom();
    // The width needs 1000 / 2000 = 0.5 and the height 800 / 1000 = 0.8; the smaller factor serves
    // both axes, so the image keeps its proportions.
    EXPECT_EQ(large.m_Settings.m_ZoomX, 0.5);
    EXPECT_EQ(large.m_Settings.m_ZoomY, 0.5);
    // One signal for both FitZoom calls: the first changed nothing and sent no text.
    ASSERT_EQ(zoomTexts.size(), 1);
    EXPECT_EQ(zoomTexts[0][0].toString(), "50%");
    EXPECT_EQ(Pixel(100, 550), 0u); // below the image, now 500 high
}

TEST_F(ImageContainerTest, ReadoutHoverTextAndTheClickedPixelInTheProfile)
{
    orbisk::ImageMono16 deep;
    ASSERT_TRUE(deep.Allocate(400, 300));
    // Too large for 8 bits, so the readout can only show it by reading the image itself and not
    // its rendered picture.
    deep.SetValue(12, 7, 40000);
    m_Container.SetImage(&deep);
    review::ZPoint vertex;
    vertex.m_Id = 3;
    vertex.m_X = 10;
    vertex.m_Y = 20;
    vertex.m_Value = 2.0;
    m_Document.m_Structure.m_Points[3] = vertex;

    QSignalSpy readouts(&m_Container, &ImageContainer::readoutChanged);
    Move({12, 7});
    ASSERT_EQ(readouts.size(), 1);
    EXPECT_EQ(readouts[0][0].toString(), "  (12,7)  40000");
    Move({450, 7});
    EXPECT_EQ(m_Container.ReadoutText(), "");

    // A vertex is hit within its drawn radius plus a margin of 4 pixels; the two moves below land
    // just inside and just outside that reach.
    const int reach = m_Document.m_Settings.m_nVertexRadius + 4;
    Move({10 + reach - 1, 20});
    EXPECT_EQ(m_Container.HoverText(), "Vertex 3  (10.0,20.0)  value = 2.000000");
    Move({10 + reach + 2, 20});
    EXPECT_EQ(m_Container.HoverText(), "");

    m_Container.ShowMeasurement(true); // a click, not a band
    Press({31, 17});
    Release({31, 17});
    // The default of -1 is no valid pixel, so an entry that was not written cannot pass for the
    // clicked one.
    EXPECT_EQ(m_Document.m_Profile.GetInt("Data", "PointX", -1), 31);
    EXPECT_EQ(m_Document.m_Profile.GetInt("Data", "PointY", -1), 17);
}

TEST_F(ImageContainerTest, GridScaleBarAndControlPointsOverTheImage)
{
    ASSERT_TRUE(m_Container.SetImageScale(2.0));
    EXPECT_FALSE(m_Container.SetImageScale(0));
    EXPECT_FALSE(m_Container.SetImageScale(-1));
    EXPECT_EQ(m_Container.GetImageScale(), 2.0);
    m_Container.ShowGrid(true);
    overlay::GridSettings grid;
    grid.spacing = 50; // 100 pixels at 2 pixels per µm
    m_Container.SetGridSettings(grid);
    const QRgb green = Rgb8(0, 255, 0);
    // This point and the next lie on vertical lines, x 100 and 300; (50,200) lies on a horizontal
    // one. The y of 50 keeps clear of the horizontal lines at multiples of 100.
    EXPECT_EQ(Pixel(100, 50), green);
    EXPECT_EQ(Pixel(300, 50), green);
    EXPECT_EQ(Pixel(50, 200), green);
    // Lines begin one step in, so the image's left border has none.
    EXPECT_NE(Pixel(0, 50), green);
    EXPECT_NE(Pixel(150, 50), green);
    m_Container.ShowGrid(false);

    m_Container.ShowScaleBar(true); // 100 µm, bottom left: from 20 to 220 at y 270
    EXPECT_EQ(Pixel(120, 275), Rgb8(241, 241, 241));
    overlay::ScaleBarSettings nowhere;
    nowhere.position = 7;
    m_Container.SetScaleBarSettings(nowhere);
    // The ramp's own grey at column 120: an unknown position draws no bar rather than falling back
    // to a corner.
    EXPECT_EQ(Pixel(120, 275), Rgb8(120, 120, 120));
    m_Container.ShowScaleBar(false);

    m_Data.points = {{100, 100, 0}, {120, 100, 0}};
    m_Container.ShowControlPoints(true);
    EXPECT_EQ(Pixel(90, 100), 0u); // the black outline of the first point's square
    // Finds pure white anywhere in the area. The ramp reaches only 239 at the label's right edge,
    // so a white pixel must come from the text.
    const auto whiteIn = [this](QRect area) {
        const QImage shown = m_Container.RenderClient();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                    return true;
        return false;
    };
    const QRect label(140, 88, 100, 30); // right of the points, from their mean y less the font size
    EXPECT_FALSE(whiteIn(label));        // no measured strain
    m_Data.strainX = 5.0;
    EXPECT_TRUE(whiteIn(label));
    // Overrides the show flag, which is still set from above.
    m_Container.EnableControlPoints(false);
    EXPECT_NE(Pixel(90, 100), 0u);
}

TEST_F(ImageContainerTest, MeasurementCrosshairsHoverAndDrag)
{
    ASSERT_TRUE(m_Container.SetImageScale(2.0));
    QSignalSpy distances(&m_Container, &ImageContainer::distanceChanged);
    m_Container.ShowMeasurement(true);
    m_Container.ResetMeasurement();
    // A quarter and three quarters across the displayed 400 pixels, at half of its height; the
    // window's 600 x 400 plays no part.
    EXPECT_EQ(m_Container.GetMeasurement().a, (ZoomedPoint{100, 150}));
    EXPECT_EQ(m_Container.GetMeasurement().b, (ZoomedPoint{300, 150}));
    ASSERT_EQ(distances.size(), 1);
    // 200 pixels apart at 2 pixels per µm gives 100.0 µm.
    EXPECT_EQ(distances.back()[0].toString(), "100.0");

    // ColorRef holds red in its lowest byte, so 0x4A33CC reads as red 0xCC, green 0x33, blue 0x4A.
    // The hover colour is turned round in the same way.
    const QRgb idle = Rgb8(204, 51, 74);
    const QRgb hovered = Rgb8(255, 255, 102);
    EXPECT_EQ(Pixel(306, 150), idle); // the right arm of B
    Move({302, 151});
    EXPECT_EQ(Pixel(306, 150), hovered);
    EXPECT_EQ(Pixel(106, 150), idle);

    Press({302, 151});
    Move({300, 250}, true);
    Release({300, 250});
    // The crosshair was grabbed 2 pixels right and 1 below its centre, yet ends exactly at the
    // pointer: the grab offset is not kept.
    EXPECT_EQ(m_Container.GetMeasurement().b, (ZoomedPoint{300, 250}));
    // The offsets are now 200 and 100 pixels: the root of 50000 is 223.6, halved by the scale to
    // 111.8.
    EXPECT_EQ(distances.back()[0].toString(), "111.8");

    Move({500, 350}); // far from both
    EXPECT_EQ(Pixel(306, 250), idle);
}

TEST_F(ImageContainerTest, InsetInTheCornerDraggedAndBackWhenItsSizeChanges)
{
    review::FakeReviewDocument auxiliary(640, 480);
    m_Container.resize(800, 600);
    m_Container.SetInsetImage(&auxiliary.m_Image);
    // A quarter of the window's width, with the height following the 640 x 480 image: 200 x 150.
    // Half of that from the bottom right corner puts the centre at (700,525).
    EXPECT_EQ(m_Container.GetInsetPlacement(), (InsetPlacement{200, 150, {700, 525}}));
    Move({700, 525});
    Press({700, 525});
    Move({400, 300}, true);
    Release({400, 300});
    EXPECT_EQ(m_Container.GetInsetPlacement().centre, (ViewPoint{400, 300}));
    m_Container.resize(800, 500);
    EXPECT_EQ(m_Container.GetInsetPlacement().centre, (ViewPoint{400, 300})); // same size
    m_Container.resize(1000, 600);
    // The width becomes 1000 / 4 = 250 and the height 187.5, cut to 187. A new size discards the
    // dragged position and puts the inset back in the corner: 1000 - 125 = 875 and 600 - 93 = 507.
    EXPECT_EQ(m_Container.GetInsetPlacement(), (InsetPlacement{250, 187, {875, 507}}));
}

TEST_F(ImageContainerTest, MouseModesEditTheStructureAndZoom)
{
    review::objectdata& structure = m_Document.m_Structure;
    m_Document.m_Modes.Set(3);
    Press({50, 60});
    Release({50, 60});
    ASSERT_EQ(structure.m_Points.size(), 1u);
    EXPECT_EQ(structure.m_Points.begin()->second.m_Value, 3.0);
    Press({150, 60});
    Release({150, 60});
    Press({150, 160});
    Release({150, 160});
    ASSERT_EQ(structure.m_Points.size(), 3u);
    structure.m_Polygons[1].m_Id = 1;
    // Relies on the clicks above having numbered the points 1 to 3 in order.
    structure.m_Polygons[1].m_Corners = {1, 2, 3};
    structure.UpdateGeometry();

    m_Document.m_Modes.Set(2);
    // The band encloses only point 2, at (150,60). Removing it must also remove the polygon that
    // has it as a corner.
    Drag({140, 50}, {160, 70});
    EXPECT_EQ(structure.m_Points.count(2), 0u);
    EXPECT_EQ(structure.m_Points.size(), 2u);
    EXPECT_TRUE(structure.m_Polygons.empty());

    m_Document.m_Modes.Set(4);
    EdgeTracker tracker;
    m_Container.SetEdgeTracker(&tracker);
    Drag({300, 100}, {450, 200});
    // The drag ends at x 450, beyond the image, so the right side is clipped to the last column,
    // 399; the rectangle's sides are inclusive.
    EXPECT_EQ(m_Container.GetSelectionRect(), (orbisk::ImageRect{300, 100, 399, 200}));
    EXPECT_EQ(tracker.m_Right, 399);
    EXPECT_EQ(tracker.m_Top, 100);

    m_Document.m_Modes.Set(8);
    Drag({10, 10}, {11, 40}); // one pixel wide: no zoom
    EXPECT_EQ(m_Document.m_Settings.m_ZoomX, 1.0);
    // A zoom band returns to mode 4 even when it was too small to zoom.
    EXPECT_EQ(m_Document.m_Modes.Mode(), 4);
    m_Document.m_Modes.Set(8);
    Drag({10, 10}, {13, 13});
    // Filling 600 x 400 with a band of about 3 pixels would take a zoom of 100 or more, so the
    // upper limit of 20 applies to both axes.
    EXPECT_EQ(m_Document.m_Settings.m_ZoomX, 20.0);
    EXPECT_EQ(m_Document.m_Settings.m_ZoomY, 20.0);
    EXPECT_EQ(m_Document.m_Settings.m_PrevZoomX, 1.0);
    EXPECT_EQ(m_Document.m_Modes.Mode(), 4);
}

TEST_F(ImageContainerTest, EdgeTrackerLinesAndEdgesAreDrawn)
{
    // A white band from y 100 to 200 on black.
    orbisk::ImageRGB8 band;
    ASSERT_TRUE(band.Allocate(400, 300));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            band.SetChannel(x, y, 3, y >= 100 && y < 200 ? 255 : 0);
    EdgeTracker tracker;
    tracker.m_Enabled = true;
    // The box runs from y 50 to 250 and so crosses both borders of the white band, at 100 and 200.
    tracker.SetBoundary(100, 50, 300, 250);
    QSignalSpy measured(&m_Container, &ImageContainer::edgesMeasured);
    // Set before the image, because setting the tracker only stores it; SetImage then starts the
    // measurement, and only for an enabled tracker.
    m_Container.SetEdgeTracker(&tracker);
    m_Container.SetImage(&band);
    EXPECT_EQ(measured.size(), 1);
    ASSERT_FALSE(tracker.Overlay().GetSamplePoints().empty());
    const orbisk::CnPixelLoc sample = tracker.Overlay().GetSamplePoints()[0];
    // Halfway from the first sample point down to the box's bottom at 250, which is still on its
    // scan line.
    EXPECT_EQ(Pixel(sample.x, (sample.y + 250) / 2), Rgb8(0, 255, 0));
    ASSERT_FALSE(tracker.Overlay().GetEdgePairs().empty());
    const orbisk::CnPixelLoc edge = tracker.Overlay().GetEdgePairs()[0].first;
    EXPECT_EQ(Pixel(edge.x + 6, edge.y), Rgb8(204, 51, 74));
}

TEST_F(ImageContainerTest, SaveImageWritesTheDisplayedPictureWithItsOverlays)
{
    QTemporaryDir folder;
    m_Data.folder = folder.path().toStdString();
    test::ScriptedSavePathChooser chooser;
    orbisk::HeadlessUiService ui;
    m_Container.SetSaveServices(&chooser, &ui);
    m_Container.ShowGrid(true);
    const std::filesystem::path path = m_Data.folder / "Image1.png";
    chooser.answers.push_back(path);
    m_Container.OnSaveImage();
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].title, "Save Image");
    EXPECT_EQ(chooser.asked[0].defaultPath.filename(), "Image1.png");
    const cv::Mat saved = orbisk::TestCodecs().ReadImage(path.string(), cv::IMREAD_COLOR);
    ASSERT_FALSE(saved.empty());
    // The file holds the displayed image area, without the black bands of the 600 x 400 window.
    EXPECT_EQ(saved.cols, 400);
    EXPECT_EQ(saved.rows, 300);
    // The indices are row, then column: y 50, x 100.
    EXPECT_EQ(saved.at<cv::Vec3b>(50, 100), cv::Vec3b(0, 255, 0)); // the grid line at x 100
    EXPECT_TRUE(ui.Questions().empty());

    m_Container.OnSaveImage(); // cancelled: nothing
    EXPECT_EQ(chooser.asked.size(), 2u);

    // The folder was never created, so writing fails; the message must name the path, which the
    // search for its folder name checks.
    chooser.answers.push_back(m_Data.folder / "missing" / "Image2.png");
    m_Container.OnSaveImage();
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_NE(ui.Questions()[0].text.find("missing"), std::string::npos);
}

} // namespace
} // namespace quenmark
