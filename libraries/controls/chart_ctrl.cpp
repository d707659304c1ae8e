/*
 * Connects ChartModel to Qt: the model lays out and draws through a QtChartCanvas, while the
 * widget supplies size, scale, background image and repaint timing. DrawBackground fills the
 * image, and paintEvent copies it and lets the model draw the series on top. RequestRepaint and
 * paintEvent share m_RepaintQueued, which folds many requests into one update.
 */
#include "controls/chart_ctrl.h"

#include "controls/qt_chart_canvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace controls {

CChartCtrl::CChartCtrl(QWidget* parent) : QWidget(parent)
{
    // Every pixel is painted: the background image, then the series.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QColor button = palette().color(QPalette::Button);
    m_BackgroundColor = {static_cast<uint8_t>(button.red()), static_cast<uint8_t>(button.green()),
                         static_cast<uint8_t>(button.blue())};
}

double CChartCtrl::Scale() const
{
    return m_Scale > 0.0 ? m_Scale : ChartScale(logicalDpiX());
}

void CChartCtrl::RefreshCtrl(bool recreate)
{
    DrawBackground(recreate);
    update();
}

void CChartCtrl::DrawBackground(bool recreate)
{
    const double s = Scale();
    if (s <= 0.0 || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    // Compared in device pixels: 400 × 300 at a ratio of 1.5 needs an image of 600 × 450.
    if (recreate || m_Background.size() != pixels) {
        m_Background = QImage(pixels, QImage::Format_RGB32);
        m_Background.setDevicePixelRatio(ratio);
    }
    // Fonts are point sizes: at 96 × s dots per inch they scale with s.
    const int dotsPerMeter = qRound(96.0 * s / 0.0254);
    m_Background.setDotsPerMeterX(dotsPerMeter);
    m_Background.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&m_Background);
    QtChartCanvas canvas(painter, s);
    m_Model.DrawBackground(canvas, {0, 0, width(), height()}, m_BackgroundColor);
}

void CChartCtrl::RequestRepaint()
{
    // Only the caller that turns the flag from false to true posts an update, which Qt then runs
    // on the widget's own thread.
    if (!m_RepaintQueued.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { update(); }, Qt::QueuedConnection);
}

void CChartCtrl::paintEvent(QPaintEvent*)
{
    // Points stored from here on ask for the next paint.
    m_RepaintQueued = false;
    // Taken outside the condition below, whose short circuit would otherwise leave the request
    // pending after a first paint.
    const bool fullRedraw = m_Model.TakeFullRedraw();
    if (!m_PaintedOnce || fullRedraw || m_Background.deviceIndependentSize().toSize() != size()) {
        DrawBackground(false);
        m_PaintedOnce = true;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_Background);
    QtChartCanvas canvas(painter, Scale());
    m_Model.DrawSeries(canvas);
}

} // namespace controls
