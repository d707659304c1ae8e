#include "brascot/ui/child_frame.h"

#include "controls/scrolled_page.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace brascot {

CChildFrame::CChildFrame(int templateIndex, CBrascotDoc* document, QWidget* view, int chartNumber,
                         QWidget* parent)
    : QMdiSubWindow(parent), m_TemplateIndex(templateIndex), m_Document(document), m_ChartNumber(chartNumber)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (view != nullptr) {
        // A place lower or narrower than the view needs scrolls instead of
        // squeezing its controls onto one another.
        auto* page = new QWidget;
        auto* content = new QVBoxLayout(controls::MakeScrolledPage(*page));
        content->setContentsMargins(0, 0, 0, 0);
        content->addWidget(view);
        setWidget(page);
        m_View = view;
    }
    // An explicit place keeps the MDI area from cascading the frame.
    setGeometry(0, 0, kInitialWidth, kInitialHeight);
}

CChildFrame::~CChildFrame()
{
    // Before the view goes: no point reaches it from now on.
    if (m_Feed)
        m_Feed->Detach(m_ChartNumber);
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (!property("closing").toBool() && m_MayClose && !m_MayClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void CChildFrame::FeedChart(std::shared_ptr<ChartFeed> feed, std::unique_ptr<ChartPointSink> sink)
{
    m_Feed = std::move(feed);
    m_Sink = std::move(sink);
    m_Feed->Attach(m_ChartNumber, m_Sink.get());
}

void CChildFrame::Place(int left, int top, int right, int bottom)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setGeometry(left, top, right - left, bottom - top);
}

} // namespace brascot
