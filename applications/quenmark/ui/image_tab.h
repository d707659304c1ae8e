#pragma once

#include "quenmark/core/tab_interfaces.h"
#include "review/ui/tracking_results_loader.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QSpinBox;

namespace review {
class CImageView;
}

namespace quenmark {

class CQuenmarkDoc;

// The Image tab until the image analysis is built: the test's images one at
// a time in the review image view, with the structure of the chosen
// tracking set drawn over it as points, displacements or strains.
class ImageTab final : public QWidget, public IImageTab
{
    Q_OBJECT
public:
    ImageTab(CQuenmarkDoc& document, QWidget* parent = nullptr);
    ~ImageTab() override;

    double GetCurrentTime() const override { return -1; }
    std::string GetGraphChannelName() const override { return {}; }
    void SelectGraphChannel(const std::string&) override {}
    void OnAxisSelChange() override {}
    void SetGraphMarkerTime(double) override {}
    void SelectImageAtTime(double) override {}
    std::optional<DataSelection> GetSelectionRow(int) const override { return std::nullopt; }
    void SetSelectionRow(const DataSelection&, int) override {}
    void SetRowVisible(int, bool) override {}
    void RequestFullRedraw() override;

    std::string GetSelectedTrackingSetName() const override;
    int GetSelectedTrackingSetIndex() const override;
    void AddTrackingSet(const std::string& name) override;
    orbisk::ImageRect GetImageSelectionRect() const override;
    void RedrawImageWindow() override;
    std::string GetLayoutLines() const override;
    void ApplyLayoutPreferences(const LayoutPreferences& layout) override;

    review::CImageView* View() const { return m_View; }
    QSpinBox* ImageNumber() const { return m_ImageNumber; }
    QComboBox* TrackingSets() const { return m_Sets; }
    QComboBox* Overlay() const { return m_Overlay; }
    QLabel* Status() const { return m_Status; }
    const review::TrackingResultsLoader& Loader() const { return m_Loader; }

protected:
    // The image keeps fitting the view as the window is sized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowImage(int index);
    void OnTrackingSetChanged();
    // The zoom at which the whole image fits the view.
    void FitImage();

    CQuenmarkDoc& m_Document;
    review::CImageView* m_View;
    QSpinBox* m_ImageNumber;
    QLabel* m_ImageName;
    QComboBox* m_Sets;
    QComboBox* m_Overlay;
    QLabel* m_Status;
    review::TrackingResultsLoader m_Loader;
    // The image arrangement and overlay settings of the test's layout: kept
    // and written back with it; this tab does not draw the overlays yet.
    LayoutPreferences m_Layout;
};

} // namespace quenmark
