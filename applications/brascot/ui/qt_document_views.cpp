#include "brascot/ui/qt_document_views.h"
#include "brascot/ui/property_view.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/panel_readouts.h"
#include "brascot/ui/brascot_art.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/message_views.h"
#include "brascot/ui/review_views.h"
#include "brascot/ui/stage_view.h"
#include "controls/chart_view.h"
#include "devices/vt_controller.h"
#include "orbisk-qt/gui_thread.h"
#include "review/ui/tree_image_view.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>
#include <QProgressDialog>
#include <QStatusBar>

#include <algorithm>
#include <memory>

namespace brascot {

controls::ChartTitleSource ChartTitleSourceOf(const CBrascotDoc& document)
{
    controls::ChartTitleSource source;
    if (const orbisk::vtController* controller = document.GetController()) {
        for (const orbisk::ControllerAxis& axis : controller->m_Axes)
            source.axisNames.push_back(axis.name);
    }
    source.pryllox = orbisk::vtController::IsPryllox();
    return source;
}

namespace {

// A chart view as the collection's threads feed it (the view guards its series).
class ChartViewSink final : public ChartPointSink
{
public:
    explicit ChartViewSink(controls::CChartView& view) : m_View(view) {}
    void AddPoint(int series, double x, double y) override { m_View.AddPoint(series, x, y); }
    void DrawNewPoints(int series) override { m_View.DrawNewPoints(series); }
    void ClearSeriesToLastPoint(int series) override { m_View.ClearSeriesToLastPoint(series); }

private:
    controls::CChartView& m_View;
};

// Puts a frame in its place; a control panel (as the layout arranges it), a
// stage view and a review browser set out their parts for the height they
// are given.
void PlaceFrame(CChildFrame& child, const Rect& place, const ViewRects& layout)
{
    child.Place(place.left, place.top, place.right, place.bottom);
    if (auto* panel = qobject_cast<CControlPanel*>(child.View()))
        panel->Arrange(layout.panelArrangement);
    if (auto* browser = qobject_cast<CReviewBrowserView*>(child.View()))
        browser->Browser()->ShowInTwoColumns(BrowserInTwoColumns(place.Height()));
    if (auto* stage = qobject_cast<CStageView*>(child.View()))
        stage->FitTo(QSize(place.Width(), place.Height()));
}

// The document's frames the program is not already closing, in the MDI area's order.
std::vector<CChildFrame*> FramesOf(CMainFrame& frame, const CBrascotDoc& document)
{
    std::vector<CChildFrame*> frames;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (child != nullptr && child->Document() == &document && !child->property("closing").toBool())
            frames.push_back(child);
    }
    return frames;
}

// The program closes the frames, asking nothing.
void CloseFrames(const std::vector<CChildFrame*>& frames)
{
    for (CChildFrame* child : frames) {
        child->setProperty("closing", true);
        // Deleted now rather than later: its views reach the document until
        // they are gone, and the document may go first.
        if (child->close())
            delete child;
    }
}

// Whether no frame of the document but `closed` is one a person sees (the
// blank view is never seen).
bool IsLastShownFrame(CMainFrame& frame, const CBrascotDoc& document, const CChildFrame* closed)
{
    const std::vector<CChildFrame*> frames = FramesOf(frame, document);
    return std::none_of(frames.begin(), frames.end(), [closed](const CChildFrame* child) {
        return child != closed && child->TemplateIndex() != kBlankView;
    });
}

} // namespace

bool QtDocumentViews::OpenView(CBrascotDoc& document, int index, const orbisk::ChartSettings* chart,
                               int chartNumber)
{
    QWidget* view = m_Frame.Views().CreateView(index, document, chart);
    if (view == nullptr)
        return false;
    auto* child = new CChildFrame(index, &document, view, chartNumber);
    child->setWindowTitle(QString::fromStdString(document.GetTitle()));
    child->setWindowIcon(ProgramIcon());
    m_Frame.MdiArea()->addSubWindow(child);
    const ViewRects layout = m_App.LayoutFor(document);
    if (index == kChartView) {
        PlaceFrame(*child, layout.ChartRect(chartNumber), layout);
        if (auto* chartView = qobject_cast<controls::CChartView*>(view))
            child->FeedChart(document.Charts(), std::make_unique<ChartViewSink>(*chartView));
    } else if (qobject_cast<CControlPanel*>(view) != nullptr) {
        PlaceFrame(*child, layout.panel, layout);
    } else if (index == kStageView) {
        PlaceFrame(*child, layout.stage, layout);
    } else if (index == kBlankView) {
        // It draws nothing and only keeps the document's restart timer: no
        // caption and no size, so no empty window sits among the test's views.
        child->Place(0, 0, 0, 0);
    }
    // The document goes with its last view. The last one a person sees
    // takes the blank view along, and with it the document.
    CBrascotApp* app = &m_App;
    CBrascotDoc* owner = &document;
    CMainFrame* frame = &m_Frame;
    child->SetCloseGuard([app, frame, owner, child] {
        const bool last = IsLastShownFrame(*frame, *owner, child);
        if (!app->MayCloseDocumentWindow(*owner, last))
            return false;
        if (last) {
            child->setProperty("closing", true);
            CloseFrames(FramesOf(*frame, *owner));
        }
        return true;
    });
    ++(*m_LiveFrames)[owner];
    QObject::connect(child, &QObject::destroyed, &m_Frame, [app, live = m_LiveFrames, owner] {
        if (--(*live)[owner] > 0)
            return;
        live->erase(owner);
        const std::vector<CBrascotDoc*> open = app->Documents();
        if (std::find(open.begin(), open.end(), owner) != open.end())
            app->OnDocumentViewsClosed(owner);
    });
    // The blank view keeps the document's window group without showing anything.
    if (index != kBlankView)
        child->show();
    return true;
}

std::vector<CChildFrame*> QtDocumentViews::Frames(const CBrascotDoc& document) const
{
    return FramesOf(m_Frame, document);
}

void QtDocumentViews::CloseViews(CBrascotDoc& document)
{
    CloseFrames(Frames(document));
}

bool QtDocumentViews::HasView(CBrascotDoc& document, int index)
{
    const std::vector<CChildFrame*> frames = Frames(document);
    return std::any_of(frames.begin(), frames.end(),
                       [index](const CChildFrame* child) { return child->TemplateIndex() == index; });
}

void QtDocumentViews::ApplyLayout(CBrascotDoc& document, const ViewRects& rects)
{
    for (CChildFrame* child : Frames(document)) {
        const Rect* place = nullptr;
        switch (child->TemplateIndex()) {
        case kChartView:
            if (child->ChartNumber() >= 1 && child->ChartNumber() <= 3)
                place = &rects.ChartRect(child->ChartNumber());
            break;
        case kStageView:
            place = &rects.stage;
            break;
        case kTreeImageView:
            place = &rects.browser;
            break;
        case kImageView:
            place = &rects.image;
            break;
        default:
            // Every machine's control panel, whichever template shows it.
            if (qobject_cast<CControlPanel*>(child->View()) != nullptr)
                place = &rects.panel;
            break;
        }
        if (place != nullptr)
            PlaceFrame(*child, *place, rects);
        // The review zoom may have changed with the layout.
        if (QWidget* view = child->View())
            view->update();
    }
}

controls::CChartView* QtDocumentViews::FindChartView(CBrascotDoc& document, int chartNumber) const
{
    for (CChildFrame* child : Frames(document)) {
        if (child->TemplateIndex() == kChartView && child->ChartNumber() == chartNumber)
            if (auto* view = dynamic_cast<controls::CChartView*>(child->View()))
                return view;
    }
    return nullptr;
}

void QtDocumentViews::UpdateChartAxes(CBrascotDoc& document, int chartNumber,
                                      const orbisk::ChartSettings& chart)
{
    if (controls::CChartView* view = FindChartView(document, chartNumber))
        view->UpdateChartAxes(chart, ChartTitleSourceOf(document));
}

void QtDocumentViews::ClearChartSeries(CBrascotDoc& document, int chartNumber)
{
    if (controls::CChartView* view = FindChartView(document, chartNumber))
        view->ClearAllSeries(0);
}

void QtDocumentViews::PostToGuiThread(std::function<void()> work)
{
    // Always queued, also from the GUI thread: the caller may hold a lock.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

std::vector<CControlPanel*> QtDocumentViews::Panels(const CBrascotDoc& document) const
{
    std::vector<QWidget*> views;
    for (CChildFrame* child : Frames(document))
        views.push_back(child->View());
    return OrderedPanels(views);
}

void QtDocumentViews::AppendLog(CBrascotDoc& document, const std::string& text)
{
    for (CControlPanel* panel : Panels(document))
        panel->AppendLog(text);
    if (const std::string line = PanelLog::StatusLine(text); !line.empty())
        m_Frame.statusBar()->showMessage(QString::fromStdString(line));
}

void QtDocumentViews::ShowReadout(CBrascotDoc& document, int code, const std::string& text)
{
    for (CControlPanel* panel : Panels(document))
        panel->ShowReadout(text, code);
}

void QtDocumentViews::CommandsChanged(CBrascotDoc&)
{
    m_Frame.RefreshCommands();
}

bool QtDocumentViews::ValidatePropertyPages(CBrascotDoc& document)
{
    for (CChildFrame* child : Frames(document))
        if (auto* view = dynamic_cast<CPropertyView*>(child->View());
            view != nullptr && !view->ValidatePages())
            return false;
    return true;
}

StageSequence* QtDocumentViews::FindStageView(CBrascotDoc& document)
{
    for (CChildFrame* child : Frames(document)) {
        if (child->TemplateIndex() == kStageView)
            return dynamic_cast<StageSequence*>(child->View());
    }
    return nullptr;
}

} // namespace brascot
