#include "quenmark/ui/child_frame.h"

#include "quenmark/core/quenmark_doc.h"
#include "quenmark/ui/quenmark_view.h"

#include <QCloseEvent>
#include <QScrollArea>

namespace quenmark {

CChildFrame::CChildFrame(CQuenmarkDoc& document, const DataServices& services,
                         std::function<void(CQuenmarkDoc*)> closed, QWidget* parent)
    : QMdiSubWindow(parent), m_Document(document), m_Closed(std::move(closed))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A window smaller than its tabs need scrolls rather than cutting them off.
    auto* scroller = new QScrollArea(this);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(new CQuenmarkView(document, services, scroller));
    setWidget(scroller);
    setWindowTitle(QString::fromStdString(document.GetTitle()));
}

CQuenmarkView* CChildFrame::View() const
{
    const auto* scroller = qobject_cast<QScrollArea*>(widget());
    return scroller ? qobject_cast<CQuenmarkView*>(scroller->widget()) : nullptr;
}

QSize CChildFrame::MissingRoom() const
{
    const auto* scroller = qobject_cast<QScrollArea*>(widget());
    const CQuenmarkView* view = View();
    if (!scroller || !view)
        return {};
    return (view->minimumSizeHint() - scroller->viewport()->size()).expandedTo({0, 0});
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // The view reads the document: it goes first.
    delete widget();
    if (m_Closed)
        m_Closed(&m_Document);
    m_Closed = nullptr;
    QMdiSubWindow::closeEvent(event);
}

} // namespace quenmark
