#include "quenmark/controls/chart_ctrl.h"

#include "orbisk-qt/image_painter.h"
#include "quenmark/controls/chart_painter.h"
#include "quenmark/controls/chart_scroll_bar.h"

#include <QImage>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace quenmark {

namespace {

ChartPoint At(const QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    return {point.x(), point.y()};
}

// Where the chart lies in its window: a margin of 3 all round.
QRect ChartArea(const QRect& client)
{
    return client.adjusted(3, 3, -3, -3);
}

} // namespace

CChartCtrlV2::CChartCtrlV2(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button reach the listeners too.
    setMouseTracking(true);
}

CChartCtrlV2::~CChartCtrlV2() = default;

void CChartCtrlV2::Redraw()
{
    // Laid out at once, for the scroll bars and whoever maps a point next; the
    // picture waits for the paint, so a burst of resizes and refreshes draws
    // a long test's lines once.
    LayOut();
    m_PictureOutOfDate = true;
    update();
}

const QPixmap& CChartCtrlV2::Picture()
{
    if (GetRefreshCounter() > 0 && (m_PictureOutOfDate || m_Picture.size() != size() * devicePixelRatioF()))
        DrawPicture();
    return m_Picture;
}

void CChartCtrlV2::DrawPicture()
{
    const QSize pixels = size() * devicePixelRatioF();
    if (pixels.isEmpty())
        return;
    m_Picture = QPixmap(pixels);
    m_Picture.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&m_Picture);
    const QRect client = rect();
    DrawChartBackground(painter, client, *this);
    DrawChart(painter, ChartArea(client), *this, QtChartMeasure(&m_Picture));
    m_PictureOutOfDate = false;
}

void CChartCtrlV2::LayOut()
{
    if ((size() * devicePixelRatioF()).isEmpty())
        return;
    // Text is measured on a picture like the one a redraw draws on.
    QPixmap probe(1, 1);
    probe.setDevicePixelRatio(devicePixelRatioF());
    LayOutChart(ChartArea(rect()), *this, QtChartMeasure(&probe));
}

void CChartCtrlV2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, Picture());
    if (ShowsZoomRectangle()) {
        painter.setPen(QPen(orbisk::ToQColor(m_ZoomRectColour), 1));
        painter.setBrush(Qt::NoBrush);
        const QPoint corners[] = {{m_ZoomStart.x, m_ZoomStart.y},
                                  {m_ZoomEnd.x, m_ZoomStart.y},
                                  {m_ZoomEnd.x, m_ZoomEnd.y},
                                  {m_ZoomStart.x, m_ZoomEnd.y},
                                  {m_ZoomStart.x, m_ZoomStart.y}};
        painter.drawPolyline(corners, 5);
    }
    if (const std::optional<ChartPoint> marker = MarkerPixel()) {
        painter.setPen(QPen(orbisk::ToQColor(m_MarkerColour), 2));
        painter.setBrush(Qt::NoBrush);
        const int r = m_MarkerRadius;
        painter.drawEllipse(
            QRect(QPoint(marker->x - r, marker->y - r), QPoint(marker->x + r, marker->y + r)));
    }
}

void CChartCtrlV2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RefreshCtrl();
}

std::unique_ptr<ChartAxisScrollBar> CChartCtrlV2::CreateScrollBar(bool horizontal)
{
    auto bar = std::make_unique<CChartScrollBarV2>(horizontal ? Qt::Horizontal : Qt::Vertical, this);
    CChartScrollBarV2* sender = bar.get();
    connect(sender, &QAbstractSlider::actionTriggered, this, [this, sender](int action) {
        // The bar has moved its slider for the action; the chart decides where it ends.
        const int code = CChartScrollBarV2::ScrollCodeOf(action);
        if (code >= 0)
            OnScroll(sender, code, sender->sliderPosition());
    });
    connect(sender, &QAbstractSlider::sliderReleased, this,
            [this, sender] { OnScroll(sender, kScrollEnd, sender->value()); });
    return bar;
}

void CChartCtrlV2::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLeftButtonDown(At(event));
    else if (event->button() == Qt::RightButton)
        OnRightButtonDown(At(event));
}

void CChartCtrlV2::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLeftButtonUp(At(event));
    else if (event->button() == Qt::RightButton)
        OnRightButtonUp(At(event));
}

void CChartCtrlV2::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click starts no zoom and no pan.
    if (event->button() == Qt::LeftButton)
        OnLeftDoubleClick(At(event));
    else if (event->button() == Qt::RightButton)
        OnRightDoubleClick(At(event));
}

void CChartCtrlV2::mouseMoveEvent(QMouseEvent* event)
{
    const ChartPoint point = At(event);
    OnMouseMove(point);
    setCursor(ShowsArrowCursor(point) ? Qt::ArrowCursor : Qt::BlankCursor);
}

bool CChartCtrlV2::Print(const std::string& documentName, QPrintDialog* dialog)
{
    std::unique_ptr<QPrinter> ownPrinter;
    QPrinter* printer = nullptr;
    if (dialog) {
        printer = dialog->printer();
    } else {
        ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog ask(ownPrinter.get(), this);
        ask.setOption(QAbstractPrintDialog::PrintSelection, false);
        ask.setOption(QAbstractPrintDialog::PrintPageRange, false);
        ask.setOption(QAbstractPrintDialog::PrintToFile, false);
        if (ask.exec() != QDialog::Accepted)
            return false;
        printer = ownPrinter.get();
    }
    // A dialog that ends without a printer counts as cancelled.
    if (!printer || !printer->isValid())
        return false;
    printer->setDocName(QString::fromStdString(documentName));
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    PrintPage(painter,
              QRect(QPoint(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size()),
              printer->resolution());
    return painter.end();
}

void CChartCtrlV2::PrintPage(QPainter& painter, const QRect& area, int dpi)
{
    const int screenDpi = logicalDpiX();
    const QSize size(area.width() * screenDpi / dpi * 3 / 4, area.height() * screenDpi / dpi * 3 / 4);
    if (size.isEmpty())
        return;
    // Drawn in screen pixels, as on the screen, into a picture three times as
    // fine that then fills the area: the texts keep their size relative to
    // the chart, which a printer's own resolution would blow up.
    constexpr int kFineness = 3;
    QImage picture(size * kFineness, QImage::Format_RGB32);
    picture.setDevicePixelRatio(kFineness);
    picture.fill(Qt::white);
    {
        QPainter chart(&picture);
        chart.setFont(QFont(QStringLiteral("Arial"), 10));
        DrawChart(chart, QRect(QPoint(0, 0), size), *this, QtChartMeasure(&picture));
    }
    painter.drawImage(area, picture);
    // The drawing laid the chart out on the page: the window's layout comes back.
    RefreshCtrl();
}

bool CChartCtrlV2::SaveAsImage(const std::string& fileName, QRect area, int bitsPerPixel, std::string* error)
{
    if (area.isEmpty())
        area = rect();
    QImage image(area.size(), bitsPerPixel == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    QPainter painter(&image);
    const QRect whole(QPoint(0, 0), area.size());
    DrawChartBackground(painter, whole, *this);
    DrawChart(painter, ChartArea(whole), *this, QtChartMeasure(&image));
    painter.end();
    QImageWriter writer(QString::fromStdString(fileName));
    const bool saved = writer.write(image);
    if (!saved && error)
        *error = writer.errorString().toStdString();
    // The window's own layout again.
    RefreshCtrl();
    return saved;
}

} // namespace quenmark
