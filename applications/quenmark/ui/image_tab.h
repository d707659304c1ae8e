#pragma once

#include "quenmark/core/quenmark_tree_document.h"
#include "quenmark/core/tab_interfaces.h"
#include "review/ui/tracking_results_loader.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace orbisk {
class UiService;
}
namespace review {
class CImageView;
class CTreeImageView;
} // namespace review

namespace quenmark {

class CQuenmarkDoc;

// The Image tab until the image analysis is built: the image-set browser
// beside the review image view, which shows the browser's image with the
// structure of the chosen tracking set drawn over it as points,
// displacements or strains.
class ImageTab final : public QWidget, public IImageTab
{
    Q_OBJECT
public:
    ImageTab(CQuenmarkDoc& document, orbisk::UiService& ui, QWidget* parent = nullptr);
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
    std::vector<int> GetSelectedImageIndices() const override;
    std::vector<controls::TreeStepItem*> GetSelectedImageItems() const override;
    void SelectImageInTree(int index) override;
    void SelectImageRangeInTree(int first, int last) override;
    void SelectTreeItem(controls::TreeStepItem* item) override;
    orbisk::ImageRect GetImageSelectionRect() const override;
    void RedrawImageWindow() override;
    std::string GetLayoutLines() const override;
    void ApplyLayoutPreferences(const LayoutPreferences& layout) override;

    review::CImageView* View() const { return m_View; }
    review::CTreeImageView* Browser() const { return m_Browser; }
    QuenmarkTreeDocument& BrowserDocument() { return m_BrowserDocument; }
    QLabel* Status() const { return m_Status; }
    const review::TrackingResultsLoader& Loader() const { return m_Loader; }

protected:
    // The image keeps fitting the view as the window is sized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTrackingSetChanged();
    // The "..." commands of the browser and its tracking editor: the tools
    // the document's dialogs offer.
    void OfferCommands();
    // The zoom at which the whole image fits the view.
    void FitImage();

    CQuenmarkDoc& m_Document;
    orbisk::UiService& m_Ui;
    QuenmarkTreeDocument m_BrowserDocument;
    review::CImageView* m_View;
    review::CTreeImageView* m_Browser = nullptr;
    QLabel* m_Status;
    // The data overlay settings dialog, one at a time.
    QPointer<QWidget> m_DataOverlay;
    review::TrackingResultsLoader m_Loader;
    // The image arrangement and overlay settings of the test's layout: kept
    // and written back with it; this tab does not draw the overlays yet.
    LayoutPreferences m_Layout;
};

} // namespace quenmark
