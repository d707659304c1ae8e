/*
 * Builds the lists of stops that lead through the program's tabs, dialogs and tool windows on an
 * open test. A stop carries callables that run later, when the tour gets to it: they hold the
 * frame by reference, so it must outlive the lists, but look up the active test's view anew on
 * each run, so the test may be closed and opened in between. Order matters, since stops build on
 * what earlier ones left behind: the wizard's fit is the one the fit details show, and the Results
 * tab is there for the export once the wizard has finished.
 */
#include "quenmark/tour/quenmark_tour.h"

#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/specimen_dimensions.h"
#include "quenmark/data/add_curve_fit_dlg.h"
#include "quenmark/data/compare_tests_selection_dlg.h"
#include "quenmark/data/data_view.h"
#include "quenmark/data/material_modelling_sheet.h"
#include "quenmark/data/results_view.h"
#include "quenmark/data/summary_view.h"
#include "quenmark/data/test_data_graph.h"
#include "quenmark/data/youngs_modulus_dlg.h"
#include "quenmark/images/edge_tracking_tab.h"
#include "quenmark/images/feature_tracking_tab.h"
#include "quenmark/images/image_container.h"
#include "quenmark/images/image_view.h"
#include "quenmark/images/tracking_tab_ctrl.h"
#include "quenmark/ui/child_frame.h"
#include "quenmark/ui/main_frame.h"
#include "quenmark/ui/quenmark_view.h"

#include "controls/veltrane_button.h"
#include "controls/veltrane_check_box.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace quenmark {
namespace {

using window_checks::FrameStop;
using window_checks::ModalStop;
using window_checks::ToolStop;
using window_checks::TourStop;

// The first row below the headings of the data tab's filter and fit tables.
constexpr int kFirstTableRow = 1;

// The image's mouse mode that selects points, and draws the edge tracking box.
constexpr int kSelectMode = 4;

// Null while no test window is active. DataOf and ImageOf pass that null on, so a stop that runs
// without a test can end quietly instead of reaching into a missing view.
CQuenmarkView* ViewOf(const CMainFrame& frame)
{
    const CChildFrame* child = frame.ActiveChild();
    return child ? child->View() : nullptr;
}

CDataView* DataOf(const CMainFrame& frame)
{
    CQuenmarkView* view = ViewOf(frame);
    return view ? view->Data() : nullptr;
}

CImageView* ImageOf(const CMainFrame& frame)
{
    CQuenmarkView* view = ViewOf(frame);
    return view ? view->Image() : nullptr;
}

// Accepts null, so callers can hand over the result of a lookup directly. With no button, or a
// disabled one, nothing is clicked.
void Click(QAbstractButton* button)
{
    if (button && button->isEnabled())
        button->click();
}

// Whether the active test shows `page` among its tabs.
bool Shows(const CMainFrame& frame, const QWidget* page)
{
    const CQuenmarkView* view = ViewOf(frame);
    // A null page never counts as shown. Without that check a missing page could equal the null
    // that currentWidget() gives when there is no tab at all.
    return view && page && view->currentWidget() == page;
}

// The Image tab's tracking pages.
constexpr int kFeatureTracking = 0;
constexpr int kEdgeTracking = 1;

// The active test's Image tab with the tracking page `index` chosen.
void ShowTracking(const CMainFrame& frame, int index)
{
    CQuenmarkView* view = ViewOf(frame);
    if (view && view->Image()) {
        // The Image tab comes forward first and its tracking page second; ShowsTracking asks for
        // both, so changing the page behind another tab would not be enough.
        view->setCurrentWidget(view->Image());
        view->Image()->TrackingTabs()->setCurrentIndex(index);
    }
}

bool ShowsTracking(const CMainFrame& frame, int index)
{
    const CImageView* image = ImageOf(frame);
    // Shows is false for a null image, so the tracking tabs are asked only when the image view
    // exists.
    return Shows(frame, image) && image->TrackingTabs()->currentIndex() == index;
}

bool ShowsResults(const CMainFrame& frame)
{
    const CQuenmarkView* view = ViewOf(frame);
    // A test without results has no tab to compare with: a null Results() makes Shows answer
    // false.
    return view && Shows(frame, view->Results());
}

// The specimen's dimensions and a stress-strain fit over the first axis's
// stretch: what the material modelling asks before it has results to show.
void PrepareMaterialModelling(CMainFrame& frame)
{
    CDataView* data = DataOf(frame);
    CChildFrame* child = frame.ActiveChild();
    if (!data || !child)
        return;
    CQuenmarkDoc& document = child->Document();
    // This runs more than once in a tour: for each wizard stop and again for the results.
    // Dimensions that are already valid are kept. New ones are followed at once by a rebuild of
    // the channel lists, because the strain and stress channels are chosen by name further down.
    if (!document.Test().GetDimensions().IsValid()) {
        SpecimenDimensions dimensions;
        dimensions.m_Shape = SpecimenDimensions::Rectangular;
        dimensions.m_Size = 5;
        dimensions.m_Thickness = 0.5;
        dimensions.m_CrossSectionUnit = kUnitMillimetre;
        dimensions.m_GaugeLength = 5;
        dimensions.m_LengthUnit = kUnitMillimetre;
        document.Test().SetDimensions(dimensions);
        data->RebuildChannelLists();
    }
    // One fit is enough for the wizard, whoever made it. Leaving here keeps repeated calls from
    // adding a fit each time and from changing the graph's axes again.
    if (data->FitRows().Rows().size() > 0)
        return;
    const std::vector<std::string> axes = document.Test().GetAxisNames();
    if (axes.empty())
        return;
    TestDataGraph& graph = *data->Graph(data->GetActiveGraph());
    // The names are put together from the test's first axis: were it called X, they would be "X
    // Strain " and "X Stress (MPa)". The blank at the end of the strain name is part of the text
    // asked for.
    graph.SelectXAxisName(axes[0] + " Strain ");
    graph.SelectYAxisName(axes[0] + " Stress (MPa)");
    // The view has to take over the new axes before the range is read below, since the fit's start
    // and end come from the chart's bottom axis, which should by then run over strain and not over
    // the channel shown before.
    data->OnAxisSelChange();
    CurveFitRange range;
    range.startX = graph.Chart()->GetBottomAxis()->GetMin();
    range.endX = graph.Chart()->GetBottomAxis()->GetMax();
    range.name = "Stretch";
    range.kind = 0;
    data->CreateCurveFit(range);
}

// The wizard run to its end with every fit ticked: the Results tab.
void FinishMaterialModelling(CMainFrame& frame)
{
    PrepareMaterialModelling(frame);
    frame.ShowMaterialModellingSheet();
    MaterialModellingSheet* sheet = frame.MaterialModellingDialog();
    if (!sheet)
        return;
    // Goes forward page by page until the Finish button shows. A page can refuse to be left, and
    // next() then stays where it is; the unchanged page id ends the loop, which would otherwise
    // never stop. The fits are ticked before next() so that the page is left with them chosen.
    while (sheet->currentPage() && !sheet->button(QWizard::FinishButton)->isVisible()) {
        const int before = sheet->currentId();
        if (auto* page = qobject_cast<YoungsModulusDlg*>(sheet->currentPage()))
            for (int i = 0; i < page->List()->count(); ++i)
                page->List()->item(i)->setCheckState(Qt::Checked);
        sheet->next();
        if (sheet->currentId() == before)
            break;
    }
    // The loop ends without touching the page that shows Finish, so a list of fits on that page is
    // ticked here. After an early break the same items are merely ticked again, which changes
    // nothing.
    if (auto* page = qobject_cast<YoungsModulusDlg*>(sheet->currentPage()))
        for (int i = 0; i < page->List()->count(); ++i)
            page->List()->item(i)->setCheckState(Qt::Checked);
    sheet->button(QWizard::FinishButton)->click();
}

// Edge tracking switched on and its box dragged over the middle of the image,
// in the select mode the tracking editor offers: the widths the export writes.
void MeasureEdges(CMainFrame& frame)
{
    CImageView* image = ImageOf(frame);
    CChildFrame* child = frame.ActiveChild();
    if (!image || !child)
        return;
    EdgeTrackingTab& page = image->TrackingTabs()->GetEdgeTrackingTab();
    // Clicked only while off: a click toggles the box, so one on a box already ticked would switch
    // edge tracking off.
    if (!page.EnableBox()->isChecked())
        Click(page.EnableBox());
    review::MouseModes& modes = child->Document().GetMouseModes();
    // The mode belongs to the document and outlives this function, so it is remembered here and
    // set back after the drag; otherwise later stops would find the image still in the select
    // mode.
    const int before = modes.Mode();
    modes.Set(kSelectMode);
    QWidget* viewport = image->Primary()->viewport();
    // The box starts a quarter of the way in and covers half of each side. In a viewport of 800 by
    // 600 it starts at 200, 150 and measures 400 by 300; bottomRight() is the last pixel inside,
    // so the drag ends at 599, 449.
    const QRect box(viewport->width() / 4, viewport->height() / 4, viewport->width() / 2,
                    viewport->height() / 2);
    // The events go to the viewport, the widget inside a scroll area that receives the mouse, and
    // in the order of a real drag. The release comes at the point of the last move, so both give
    // the same corner.
    QTest::mousePress(viewport, Qt::LeftButton, {}, box.topLeft());
    QTest::mouseMove(viewport, box.bottomRight());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, box.bottomRight());
    modes.Set(before);
}

// The Data tab's page scrolled to its end, or back to its top.
void ScrollDataPage(const CMainFrame& frame, bool down)
{
    CDataView* data = DataOf(frame);
    auto* page = data ? data->findChild<QScrollArea*>(QStringLiteral("pageScroller")) : nullptr;
    if (!page)
        return;
    QScrollBar* bar = page->verticalScrollBar();
    // Where the whole page fits, the bar's minimum and maximum are the same and neither direction
    // moves anything, so the stop also works on a high screen.
    bar->setValue(down ? bar->maximum() : bar->minimum());
}

void AddDataStops(CMainFrame& frame, std::vector<TourStop>& stops)
{
    // Makes the callable that opens a window from a button of the Data tab. Only the pointer to
    // the caption is kept, so the caption must live as long as the stops, as a string literal
    // does.
    const auto dataButton = [&frame](const char* caption) {
        return [&frame, caption] {
            if (CDataView* data = DataOf(frame))
                Click(data->Button(QString::fromUtf8(caption)));
        };
    };
    stops.push_back(FrameStop(
        frame, QStringLiteral("data"),
        [&frame] {
            if (CQuenmarkView* view = ViewOf(frame))
                view->setCurrentWidget(view->Data());
        },
        [&frame] { return Shows(frame, DataOf(frame)); }));
    // On a low screen the tab's page scrolls: its end, as a person scrolls to it.
    stops.push_back(FrameStop(
        frame, QStringLiteral("data-scrolled-down"), [&frame] { ScrollDataPage(frame, true); },
        [&frame] { return Shows(frame, DataOf(frame)); },
        [&frame](QWidget&) { ScrollDataPage(frame, false); }));
    stops.push_back(FrameStop(
        frame, QStringLiteral("data-four-graphs"),
        [&frame] {
            if (CDataView* data = DataOf(frame))
                data->SetGraphCount(4);
        },
        [&frame] { return Shows(frame, DataOf(frame)) && DataOf(frame)->GetGraphCount() == 4; },
        [&frame](QWidget&) {
            // Back to a single graph once the window has been looked at, so that the stops after
            // this one do not work on a tab split in four.
            if (CDataView* data = DataOf(frame))
                data->SetGraphCount(1);
        }));
    stops.push_back(
        ModalStop(QStringLiteral("graph-arrangement"), {"DataLayoutDlg"}, dataButton("Graph\n Arrangement")));
    stops.push_back(ModalStop(QStringLiteral("specimen-dimensions"), {"SpecimenDimensionDlg"},
                              dataButton("Specimen \nDimensions")));
    stops.push_back(
        ModalStop(QStringLiteral("test-protocol"), {"ProtocolDlg"}, dataButton("Test\n Protocol")));
    stops.push_back(ToolStop(QStringLiteral("add-curve-fit"), {"AddCurveFitDlg"}, dataButton("Add Curve Fit"),
                             [&frame] { return static_cast<QWidget*>(frame.AddCurveFitDialog()); }));
    // Three stops on the same wizard, each going one page further: page 2 calls next() twice and
    // is named material-modelling-3. The page number is captured by value, because the loop has
    // long ended when the stop runs.
    for (int page = 0; page < 3; ++page)
        stops.push_back(ToolStop(
            QStringLiteral("material-modelling-%1").arg(page + 1), {"MaterialModellingSheet"},
            [&frame, page] {
                PrepareMaterialModelling(frame);
                frame.ShowMaterialModellingSheet();
                if (MaterialModellingSheet* sheet = frame.MaterialModellingDialog())
                    for (int i = 0; i < page; ++i)
                        sheet->next();
            },
            [&frame] { return static_cast<QWidget*>(frame.MaterialModellingDialog()); }));
    stops.push_back(FrameStop(
        frame, QStringLiteral("results"), [&frame] { FinishMaterialModelling(frame); },
        [&frame] { return ShowsResults(frame); }));
    // Needs the Results tab that the stop before it brings up by finishing the wizard. Without
    // that tab nothing is clicked and no dialog comes.
    stops.push_back(ModalStop(QStringLiteral("results-export"), {"ExportResultsDlg"}, [&frame] {
        CQuenmarkView* view = ViewOf(frame);
        if (view && view->Results())
            Click(view->Results()->Button(QStringLiteral("Export")));
    }));
    stops.push_back(ModalStop(QStringLiteral("comments"), {"CCommentsDlg"}, dataButton("Comments")));
    stops.push_back(ModalStop(QStringLiteral("graph-scaling"), {"ManualScalingDlg"}, [&frame] {
        if (CDataView* data = DataOf(frame))
            data->Graph(data->GetActiveGraph())->OnScalingSettings();
    }));
    stops.push_back(ModalStop(QStringLiteral("line-settings"), {"LineSettingsDialog"}, [&frame] {
        if (CDataView* data = DataOf(frame))
            data->OnFilterOptions(kFirstTableRow);
    }));
    // The first row of the fit table is filled by PrepareMaterialModelling when the test came
    // without a fit, so this stop has to stay behind the material modelling ones.
    stops.push_back(ModalStop(QStringLiteral("curve-fit-details"), {"CurveFitDetailsDlg"}, [&frame] {
        if (CDataView* data = DataOf(frame))
            data->OnCurveFitDetails(kFirstTableRow);
    }));
    stops.push_back(ModalStop(QStringLiteral("compare-tests"), {"CompareTestsSelectionDlg"},
                              dataButton("Compare \nTests")));
}

// The last tracking set of the test chosen on the Feature Tracking page: its
// points on the image shown are what the point export works on, and its
// results, which load on a worker, are what the strains need to be set.
void SelectLastTrackingSet(CMainFrame& frame)
{
    CImageView* image = ImageOf(frame);
    CChildFrame* child = frame.ActiveChild();
    if (!image || !child)
        return;
    QListWidget* sets = image->FeaturePage().TrackingSets();
    // With two rows, row 1 is chosen below; with one row or none the selection stays as it is, and
    // the caller goes on to click its button without a set having been chosen here.
    if (sets->count() < 2)
        return;
    sets->setCurrentRow(sets->count() - 1);
    // Choosing the row returns before the worker has finished, while the caller clicks its button
    // straight afterwards. A reference image index of zero or more is the sign that the set can be
    // used.
    window_checks::WaitUntil([child] { return child->Document().GetReferenceImage() >= 0; });
}

void AddImageStops(CMainFrame& frame, std::vector<TourStop>& stops)
{
    const auto imageButton = [&frame](const char* name) {
        return [&frame, name] {
            if (CImageView* image = ImageOf(frame))
                Click(image->Button(QString::fromUtf8(name)));
        };
    };
    // The counterpart of imageButton for the Feature Tracking page. It chooses the tracking set
    // again before each click, so these stops do not depend on the selection that an earlier one
    // left.
    const auto featureButton = [&frame](const char* name) {
        return [&frame, name] {
            SelectLastTrackingSet(frame);
            if (CImageView* image = ImageOf(frame))
                Click(image->FeaturePage().Button(QString::fromUtf8(name)));
        };
    };
    stops.push_back(FrameStop(
        frame, QStringLiteral("image"), [&frame] { ShowTracking(frame, kFeatureTracking); },
        [&frame] { return ShowsTracking(frame, kFeatureTracking); }));
    stops.push_back(FrameStop(
        frame, QStringLiteral("image-edge-tracking"), [&frame] { ShowTracking(frame, kEdgeTracking); },
        [&frame] { return ShowsTracking(frame, kEdgeTracking); }));
    // Placed while the Edge Tracking page from the stop before is still in front, since
    // MeasureEdges does not bring that page forward itself before it drags the box.
    stops.push_back(ToolStop(
        QStringLiteral("edge-tracking-export"), {"EdgeTrackingExportDlg"},
        [&frame] {
            MeasureEdges(frame);
            if (CImageView* image = ImageOf(frame))
                Click(image->TrackingTabs()->GetEdgeTrackingTab().ExportButton());
        },
        [&frame] { return frame.Tools().Window(ToolSlot::EdgeTrackingExport); }));
    // The same page as in the first image stop, visited again because the edge tracking stops left
    // the other page in front; the buttons clicked further down belong to this one.
    stops.push_back(FrameStop(
        frame, QStringLiteral("image-feature-tracking"), [&frame] { ShowTracking(frame, kFeatureTracking); },
        [&frame] { return ShowsTracking(frame, kFeatureTracking); }));
    stops.push_back(
        ModalStop(QStringLiteral("image-control-points-settings"), {"ControlPointsSettingsDlg"}, [&frame] {
            if (CImageView* image = ImageOf(frame))
                image->OnControlPointsSettings();
        }));
    stops.push_back(ModalStop(QStringLiteral("image-grid-settings"), {"GridSettingsDlg"}, [&frame] {
        if (CImageView* image = ImageOf(frame))
            image->OnGridSettings();
    }));
    stops.push_back(ModalStop(QStringLiteral("image-scale-bar-settings"), {"ScaleBarSettingsDlg"}, [&frame] {
        if (CImageView* image = ImageOf(frame))
            image->OnScaleBarSettings();
    }));
    stops.push_back(
        ModalStop(QStringLiteral("image-arrangement"), {"ImageLayoutDlg"}, imageButton("Image Arrangement")));
    stops.push_back(ToolStop(QStringLiteral("video-export"), {"VideoExportDlg"}, imageButton("Export Movie"),
                             [&frame] { return frame.Tools().Window(ToolSlot::VideoExport); }));
    stops.push_back(ToolStop(QStringLiteral("tracking-editor"), {"CTrackingDlg"}, featureButton("Create"),
                             [&frame] { return frame.Tools().Window(ToolSlot::TrackingEditor); }));
    // The editor's Load Settings; the editor closes with the dialog.
    const auto trackingEditor = [&frame] { return frame.Tools().Window(ToolSlot::TrackingEditor); };
    TourStop loadSettings =
        ModalStop(QStringLiteral("tracking-load-settings"), {"CLoadTrackingFromTemplate"},
                  [featureButton, trackingEditor] {
                      // The first parentheses only make the opener and the second run it, so the
                      // editor is open before its button is looked for. Both helpers are captured
                      // by copy, as this runs after the function that holds them has returned.
                      featureButton("Create")();
                      if (QWidget* editor = trackingEditor())
                          Click(editor->findChild<QPushButton*>(QStringLiteral("loadSettings")));
                  });
    // Replaces the closing that ModalStop supplied, because two windows have to go here. The
    // dialog is rejected at once; the editor beneath it is closed from a zero timer, which fires
    // when the event loop next turns, and is looked up again then because it may already be gone.
    loadSettings.close = [trackingEditor](QWidget& dialog) {
        static_cast<QDialog&>(dialog).reject();
        // Once the dialog's own loop has ended.
        QTimer::singleShot(0, qApp, [trackingEditor] {
            if (QWidget* editor = trackingEditor())
                editor->close();
        });
    };
    stops.push_back(std::move(loadSettings));
    stops.push_back(ToolStop(QStringLiteral("export-points"), {"CExportPointsDlg"}, featureButton("Export"),
                             [&frame] { return frame.Tools().Window(ToolSlot::ExportPoints); }));
    stops.push_back(ToolStop(QStringLiteral("strain-settings"), {"CStrainSettingsDlg"},
                             featureButton("strainSettings"),
                             [&frame] { return frame.Tools().Window(ToolSlot::StrainSettings); }));
    stops.push_back(ToolStop(QStringLiteral("displacement-settings"), {"CDisplacementSettingsDlg"},
                             featureButton("displaySettings"),
                             [&frame] { return frame.Tools().Window(ToolSlot::DisplacementSettings); }));
    stops.push_back(ModalStop(QStringLiteral("point-settings"), {"CTrackingDisplaySettingsDlg"},
                              featureButton("pointSettings")));
}

void AddMenuStops(CMainFrame& frame, std::vector<TourStop>& stops)
{
    const auto command = [&frame](int id) {
        return [&frame, id] {
            // The action is looked up and checked when the stop runs, not when the list is built,
            // so what counts is the state of the menu at that moment.
            if (QAction* action = frame.Action(id); action && action->isEnabled())
                action->trigger();
        };
    };
    stops.push_back(ModalStop(QStringLiteral("save-analysis-template"), {"SaveAnalysisTemplateDlg"},
                              command(ID_SAVE_ANALYSIS_TEMPLATE)));
    // The same dialog class as in the stop above, opened by the load command, so only the name and
    // the command tell the two stops apart.
    stops.push_back(ModalStop(QStringLiteral("load-analysis-template"), {"SaveAnalysisTemplateDlg"},
                              command(ID_LOAD_ANALYSIS_TEMPLATE)));
    stops.push_back(ModalStop(QStringLiteral("test-renamer"), {"TestRenamerDlg"}, command(ID_TEST_RENAMER)));
    stops.push_back(ModalStop(QStringLiteral("about"), {"CAboutDlg"}, command(ID_APP_ABOUT)));
}

// The first graph's force chosen as a person does (the test keeps the choice),
// the test closed and opened again from the recent files: its Data tab draws
// the kept axes as it opens.
void ReopenWithKeptAxes(CMainFrame& frame)
{
    if (CDataView* data = DataOf(frame)) {
        TestDataGraph& graph = *data->Graph(0);
        // Takes the first entry with the word anywhere in it, whatever its case, so that a name
        // with its unit such as Force(uN) is found too. With no match the result is -1 and the
        // axis stays as it is.
        const int force = graph.YSelector()->findText(QStringLiteral("Force"), Qt::MatchContains);
        if (force >= 0) {
            graph.YSelector()->setCurrentIndex(force);
            // QComboBox sends activated() only for a person's choice, not for setCurrentIndex(),
            // so it is emitted by hand for whatever listens to that signal alone.
            emit graph.YSelector()->activated(force);
        }
    }
    // The view and graph used above go with their window, so they are kept inside the block and
    // nothing after this line touches them; the view is looked up anew once the test is back.
    frame.CloseAllWindows();
    QApplication::processEvents();
    QAction* recent = frame.Action(ID_FILE_MRU_FIRST);
    if (!recent)
        return;
    recent->trigger();
    // This condition works only because the windows were closed above: with the list empty, the
    // first child to appear is the test opened again.
    window_checks::WaitUntil([&frame] { return !frame.Children().empty(); });
    QApplication::processEvents();
    if (CQuenmarkView* view = ViewOf(frame))
        view->setCurrentWidget(view->Data());
}

// The comparison's Summary of every test the Compare Tests dialog offers, as
// a person who ticks them all and presses OK makes it.
void CompareAllTests(CMainFrame& frame)
{
    // The dialog runs its own loop: the choice is made inside it.
    QTimer::singleShot(0, &frame, [] {
        // Runs once the click below has opened the dialog, which is then the active modal widget.
        // If nothing opened, or another kind of window is modal, the cast gives null and nothing
        // is ticked.
        auto* dialog = qobject_cast<CompareTestsSelectionDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* tree = dialog->findChild<QTreeWidget*>();
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
        dialog->accept();
    });
    // Has to follow the timer: the click returns only after the dialog has closed, so a timer set
    // after it would come too late to tick the tests and accept.
    if (CDataView* data = DataOf(frame))
        Click(data->Button(QStringLiteral("Compare \nTests")));
}

} // namespace

std::vector<TourStop> QuenmarkTour(CMainFrame& frame)
{
    std::vector<TourStop> stops;
    AddDataStops(frame, stops);
    AddImageStops(frame, stops);
    AddMenuStops(frame, stops);
    // Last: it closes the test the stops before worked on.
    stops.push_back(FrameStop(
        frame, QStringLiteral("data-reopened"), [&frame] { ReopenWithKeptAxes(frame); },
        [&frame] { return Shows(frame, DataOf(frame)); }));
    stops.push_back(FrameStop(
        frame, QStringLiteral("image-reopened"), [&frame] { ShowTracking(frame, kFeatureTracking); },
        [&frame] { return ShowsTracking(frame, kFeatureTracking); }));
    // The wizard is not run again here. The stop is reached only if the opened test brings its
    // Results tab back by itself.
    stops.push_back(FrameStop(
        frame, QStringLiteral("results-reopened"),
        [&frame] {
            CQuenmarkView* view = ViewOf(frame);
            if (view && view->Results())
                view->setCurrentWidget(view->Results());
        },
        [&frame] { return ShowsResults(frame); }));
    return stops;
}

// Two stops that belong together: the first makes the Summary and closes it when done, and the
// second, which opens nothing itself, waits for the test's own window to return.
std::vector<TourStop> QuenmarkSummaryStops(CMainFrame& frame)
{
    std::vector<TourStop> stops;
    stops.push_back(FrameStop(
        frame, QStringLiteral("compare-tests-summary"), [&frame] { CompareAllTests(frame); },
        [&frame] { return frame.Summary() && frame.Summary()->isVisible(); },
        [&frame](QWidget&) {
            // Closes the window around the Summary rather than the view alone; the next stop is
            // reached only once the Summary is out of sight.
            if (SummaryView* summary = frame.Summary())
                summary->parentWidget()->close();
        }));
    // The workspace brings the test's window up again in the size it kept
    // under the Summary's tab.
    stops.push_back(FrameStop(
        frame, QStringLiteral("test-after-summary"), [] {},
        [&frame] {
            // The Summary may still exist after closing, so its visibility is asked as well as its
            // pointer.
            const bool summaryShown = frame.Summary() && frame.Summary()->isVisible();
            return !summaryShown && ViewOf(frame) && ViewOf(frame)->isVisible();
        }));
    return stops;
}

} // namespace quenmark
