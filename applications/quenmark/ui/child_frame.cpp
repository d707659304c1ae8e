#include "quenmark/ui/child_frame.h"

#include "quenmark/core/quenmark_doc.h"
#include "quenmark/ui/quenmark_view.h"

#include <QCloseEvent>

namespace quenmark {

CChildFrame::CChildFrame(CQuenmarkDoc& document, const DataServices& services,
                         std::function<void(CQuenmarkDoc*)> closed, QWidget* parent)
    : QMdiSubWindow(parent), m_Document(document), m_Closed(std::move(closed))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The tabs scroll their own pages: the tab bar stays in sight.
    setWidget(new CQuenmarkView(document, services, this));
    setWindowTitle(QString::fromStdString(document.GetTitle()));
}

CQuenmarkView* CChildFrame::View() const
{
    return qobject_cast<CQuenmarkView*>(widget());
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
