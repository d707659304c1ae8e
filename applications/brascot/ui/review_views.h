#pragma once

#include "brascot/core/review_openings.h"
#include "brascot/core/review_panes.h"
#include "review/ui/image_view.h"
#include "review/ui/tracking_results_loader.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>

namespace review {
class CTreeImageView;
}

namespace brascot {

class CBrascotApp;
class CBrascotReview;
class CMainFrame;
class DocTemplateRegistry;

// The review browser of an image review (template 5): the shared image-set
// browser on the document's review, whose tracking sets' results are read on
// a worker as a set is chosen.
class CReviewBrowserView final : public QWidget, public ReviewBrowserPane
{
    Q_OBJECT
public:
    CReviewBrowserView(CBrascotReview& review, orbisk::UiService& ui, QWidget* parent = nullptr);
    ~CReviewBrowserView() override;

    review::CTreeImageView* Browser() const { return m_Browser; }

    void ShowTest(bool importedImages) override;
    int GetSelectedTrackingSetIndex() const override;
    std::string GetSelectedTrackingSetName() const override;
    std::vector<int> GetSelectedImageIndices() const override;
    void AddTrackingSet(const std::string& name) override;
    void SelectImage(int index) override;
    void SelectImageSpan(int first, int last) override;
    void RefreshGraph() override;

private:
    void OnTrackingSetChanged();

    CBrascotReview& m_Review;
    review::CTreeImageView* m_Browser;
    review::TrackingResultsLoader m_Loader;
};

// The review image view of an image review (template 6).
class CReviewImageView final : public review::CImageView, public ReviewImagePane
{
    Q_OBJECT
public:
    explicit CReviewImageView(CBrascotReview& review, QWidget* parent = nullptr);
    ~CReviewImageView() override;

    void RefreshView() override { review::CImageView::RefreshView(); }
    bool CopyPicture(const std::filesystem::path& file) override;
    void GetSelectionRect(int& left, int& top, int& right, int& bottom) const override;

private:
    CBrascotReview& m_Review;
};

// The main frame's part of the review: its zoom box, the save dialog of
// "Current Image" and the review tools it has. It lives with the frame and
// offers itself, and the review openings, to the application while it does.
class QtReviewFrameTools final : public QObject, public ReviewFrameTools
{
    Q_OBJECT
public:
    explicit QtReviewFrameTools(CMainFrame& frame);
    ~QtReviewFrameTools() override;

    std::string GetZoomText() const override;
    void SetZoomText(const std::string& text) override;
    std::filesystem::path AskPictureFile() override;
    bool CanShow(ReviewTool tool) const override;
    void Show(ReviewTool tool, CBrascotReview& review) override;
    void ShowTrackingEditor(CBrascotReview& review, bool editing, const std::string& setName) override;
    void CloseTools(CBrascotReview& review) override;
    // The save dialog; tests answer it themselves.
    std::function<std::filesystem::path()> m_ChoosePictureFile;

private:
    CMainFrame& m_Frame;
    // Kept apart from the frame: this object is deleted with the frame's
    // children, after the frame itself has gone.
    CBrascotApp& m_App;
    std::unique_ptr<ReviewOpenings> m_Openings;
};

// The browser and the image view of the image review as templates 5 and 6.
void RegisterReviewViews(DocTemplateRegistry& views, CMainFrame& frame);

} // namespace brascot
