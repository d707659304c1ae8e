#include "controls/scrolled_page.h"

#include "orbisk-qt/window_placement.h"

#include <QDialog>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace controls {
namespace {

// A window of such a page asks for the room its content would like, not the
// few lines a scroll area asks for by default.
class PageScrollArea final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        QSize hint =
            widget()->sizeHint().expandedTo(widget()->minimumSizeHint()).expandedTo(widget()->minimumSize());
        // Content that wraps is as high as it is at that width.
        if (widget()->hasHeightForWidth())
            hint.setHeight(std::max(hint.height(), widget()->heightForWidth(hint.width())));
        // Room for a scroll bar, which would otherwise narrow the content into wrapping.
        return hint + QSize(2 * frameWidth() + verticalScrollBar()->sizeHint().width(), 2 * frameWidth());
    }
};

// A window of such a page opens at its content's size, as far as its screen allows.
class FitOnFirstShow final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            orbisk::FitOnScreen(*static_cast<QWidget*>(watched));
            deleteLater();
        }
        return false;
    }
};

} // namespace

QWidget* MakeScrolledPage(QWidget& page)
{
    auto* scroller = new PageScrollArea(&page);
    scroller->setObjectName(QStringLiteral("pageScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pageContent"));
    // Painted as the page is: the scroll area's viewport would show its own colour.
    content->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->setWidget(content);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    if (qobject_cast<QDialog*>(&page))
        page.installEventFilter(new FitOnFirstShow(&page));
    return content;
}

} // namespace controls
