#pragma once

#include "brascot/core/chart_feed.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <functional>
#include <memory>

namespace brascot {

class CBrascotDoc;

// The frame of every view of a test's window group. It is made at (0, 0),
// 500 x 435, and the view layout moves it; once placed it has no caption or
// border. It knows its template (which menu the main frame shows while it is
// active) and the document whose commands it routes.
class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    static constexpr int kInitialWidth = 500;
    static constexpr int kInitialHeight = 435;

    CChildFrame(int templateIndex, CBrascotDoc* document, QWidget* view, int chartNumber = 0,
                QWidget* parent = nullptr);

    int TemplateIndex() const { return m_TemplateIndex; }
    // The view the frame shows; null for none.
    QWidget* View() const { return m_View; }
    CBrascotDoc* Document() const { return m_Document; }
    // The chart number of a chart view, 0 for other views.
    int ChartNumber() const { return m_ChartNumber; }

    // Moves the frame to its place of the layout (MDI-area pixels, right and
    // bottom exclusive) and takes away its caption and border.
    void Place(int left, int top, int right, int bottom);
    // A chart view's frame: its view takes the test's points until the frame goes.
    void FeedChart(std::shared_ptr<ChartFeed> feed, std::unique_ptr<ChartPointSink> sink);
    // What a person's close asks first: false keeps the frame. The program's
    // own closing (the frame marked "closing") asks nothing.
    void SetCloseGuard(std::function<bool()> mayClose) { m_MayClose = std::move(mayClose); }
    ~CChildFrame() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> m_View;
    int m_TemplateIndex;
    CBrascotDoc* m_Document;
    int m_ChartNumber;
    std::shared_ptr<ChartFeed> m_Feed;
    std::unique_ptr<ChartPointSink> m_Sink;
    std::function<bool()> m_MayClose;
};

} // namespace brascot
