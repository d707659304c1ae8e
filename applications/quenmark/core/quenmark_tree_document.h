#pragma once

#include "review/object_data.h"
#include "review/tracking_set.h"
#include "review/tree_image_document.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quenmark {

class CQuenmarkDoc;

// The analysis program's test as the image-set browser sees it. A test read
// without its collection has no protocol: its images are a flat list. The
// tracking editor and the "..." commands are whatever the window hands in;
// without one the browser leaves that button off.
class QuenmarkTreeDocument final : public review::TreeImageDocument
{
public:
    explicit QuenmarkTreeDocument(CQuenmarkDoc& document);

    std::function<void(bool editing, const std::string& name)> m_OpenTrackingEditor;
    std::map<review::BrowserCommand, std::function<void()>> m_Commands;

    bool ReviewsImportedImages() const override;
    std::vector<review::ImageTreeItem> BuildImageTree() const override;
    void SelectImage(int index) override;
    std::optional<review::ImageForces> GetImageForces(int index) const override;
    int GetAxisCount() const override;
    std::vector<uint16_t> GetAxisLoadUnits() const override;
    // The stored test does not say which camera took its images.
    std::string GetCameraName() const override { return {}; }
    // The analysis program shows its images as they were stored.
    bool HasPreProcessing() const override { return false; }
    void SetPreProcessing(bool) override {}

    std::vector<std::string> GetTrackingSetNames() const override;
    std::string GetTestFolder() const override;
    std::string GetTrackingFolderName() const override;
    review::TrackingSet& GetTrackingSetRecord() override { return m_Record; }
    void ClearTrackingLoaded() override;
    void LoadCurrentImageTracking() override;
    std::vector<int> GetTrackedImageIndices(int set) const override;
    void DeleteTrackingSet(int set) override;
    bool CanOpenTrackingEditor() const override { return static_cast<bool>(m_OpenTrackingEditor); }
    void OpenTrackingEditor(bool editing, const std::string& name) override;

    void SetOverlayKind(int kind) override;
    bool CanRun(review::BrowserCommand command) const override;
    void Run(review::BrowserCommand command) override;

    bool CanShowGraph() const override;
    bool GetShowGraph() const override;
    void SetShowGraph(bool on) override;
    int GetGraphSpan() const override;
    void SetReviewGraphRange(int set, int cycle, int repeat) override;
    void SetGraphMarker(int imageIndex) override;
    void RefreshImageView() override;
    orbisk::SettingsStore& GetProfile() override;

private:
    std::vector<double> ImageTimes() const;

    CQuenmarkDoc& m_Document;
    review::objectdata m_RecordStructure;
    review::TrackingSet m_Record;
};

} // namespace quenmark
