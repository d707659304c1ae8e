#pragma once

#include "quenmark/controls/core/chart_model.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <string>

class QPainter;
class QPrintDialog;

namespace quenmark {

// The analysis program's chart window: a refresh (ChartModelV2 decides when)
// lays the chart out and marks its picture out of date; the picture is drawn
// when next painted or read, and a paint shows only that picture and the
// current-point marker, so repainting costs little. It prints the chart and
// saves it as an image file. Mouse events go to ChartModelV2, which zooms,
// pans and tells the listeners; Qt's implicit grab keeps the mouse between a
// press and its release.
class CChartCtrlV2 : public QWidget, public ChartModelV2
{
    Q_OBJECT
public:
    explicit CChartCtrlV2(QWidget* parent = nullptr);
    ~CChartCtrlV2() override;

    // Prints on the printer of a print dialog that has been run, or asks with
    // a dialog of its own. False when the dialog is cancelled or gives no printer.
    bool Print(const std::string& documentName, QPrintDialog* dialog);
    // Draws the chart into `area` (device pixels) of a page printed at `dpi`:
    // in screen pixels on three quarters of the area's width, so text and
    // lines are a third larger, relative to the page, than on the screen.
    void PrintPage(QPainter& painter, const QRect& area, int dpi);
    // The chart as an image file (the format by the file's extension) of the
    // rectangle's size, the whole window when it is empty. On failure `error`
    // (when given) says why.
    bool SaveAsImage(const std::string& fileName, QRect rect = QRect(), int bitsPerPixel = 32,
                     std::string* error = nullptr);
    // What the window shows, drawn first when out of date (while refreshing
    // is locked, as last drawn).
    const QPixmap& Picture();
    // Lays the chart out as a redraw would (the axes work out their steps),
    // without drawing: for a caller that reads the steps before the one draw.
    void LayOut();

    QSize sizeHint() const override { return QSize(400, 300); }

protected:
    bool HasWindow() const override { return true; }
    void Redraw() override;
    void Repaint() override { update(); }
    std::unique_ptr<ChartAxisScrollBar> CreateScrollBar(bool horizontal) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawPicture();

    QPixmap m_Picture;
    bool m_PictureOutOfDate = true;
};

} // namespace quenmark
