#pragma once

#include "quenmark/core/edge_tracking_page_rules.h"

#include <QWidget>

class QLabel;

namespace controls {
class CVeltraneButton;
class CVeltraneEdit;
class VeltraneCheckBox;
} // namespace controls

namespace quenmark {

class CGridCtrl;

// The "Edge Tracking" page of the image tab's tracking pages: the Enable box,
// the number of scan lines, each line's width and their average, and Export
// Data. It shows an image view's tracker, which it does not own; the view
// measures and asks the page to refresh.
class EdgeTrackingTab final : public QWidget
{
    Q_OBJECT
public:
    EdgeTrackingTab(orbisk::UiService& ui, QWidget* parent = nullptr);

    // The image view's tracker and the view itself; the line count shows the tracker's.
    void SetEdgeTracker(EdgeTracker* tracker, EdgeTrackingHost* host);
    // Shows the tracker's widths and average again.
    void Refresh();
    // A web-camera test has no stored images to measure: every control is off.
    void SetWebCamMode(bool webCam);

    controls::VeltraneCheckBox* EnableBox() const { return m_Enable; }
    controls::CVeltraneEdit* LinesEdit() const { return m_Lines; }
    CGridCtrl* Grid() const { return m_Grid; }
    controls::CVeltraneEdit* AverageEdit() const { return m_Average; }
    QLabel* NothingMeasuredLabel() const { return m_NothingMeasured; }
    controls::CVeltraneButton* ExportButton() const { return m_Export; }

private:
    void OnEnable(bool enabled);
    void OnLinesChange(const QString& text);
    void FillGrid();
    void UpdateEnabled();

    EdgeTrackingPageRules m_Rules;
    bool m_WebCam = false;
    controls::VeltraneCheckBox* m_Enable;
    QLabel* m_EnableLabel;
    controls::CVeltraneEdit* m_Lines;
    QLabel* m_LinesLabel;
    CGridCtrl* m_Grid;
    controls::CVeltraneEdit* m_Average;
    QLabel* m_AverageLabel;
    QLabel* m_NothingMeasured;
    controls::CVeltraneButton* m_Export;
};

} // namespace quenmark
