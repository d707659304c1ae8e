#pragma once

#include "review/tracking_document.h"

#include <filesystem>
#include <string>
#include <vector>

namespace brascot {

class CBrascotReview;

// The image review as the tracking editor works on it: the test's folders and
// images, the browser's selection, the image view's point mode and selection,
// the review's structure and preferences, and the sample sizes the recorded
// data gives, so that deformable templates follow the specimen's stretch.
class BrascotTrackingDocument final : public review::TrackingDocument
{
public:
    explicit BrascotTrackingDocument(CBrascotReview& review) : m_Review(review) {}

    std::string TestFolder() const override;
    std::string TestName() const override;
    std::string ImageFolder() const override;
    std::string TrackingFolderName() const override;
    std::filesystem::path TemplateFolder() const override;
    int WorkerCount() const override;
    int SystemType() const override;
    bool ImportedImages() const override;
    bool HasSampleData() const override;
    double GetStretchRatioX(const std::string& a, const std::string& b) const override;
    double GetStretchRatioY(const std::string& a, const std::string& b) const override;
    std::vector<std::string> ImageFileNames() const override;
    std::vector<std::string> SelectedImageFileNames() const override;
    void SelectImageInTree(const std::string& fileName) override;
    void SelectImageRangeInTree(const std::string& first, const std::string& last) override;
    int ReferenceImage() const override;
    void SetReferenceImage(int index) override;
    bool CalcStrains() override;
    void SetPointMode(int mode) override;
    void GetImageSelectionRect(int& left, int& top, int& right, int& bottom) const override;
    void RefreshImageView() override;
    review::objectdata& Structure() override;
    orbisk::CImageViewSettings& ViewSettings() override;
    orbisk::TrackingSettings& Settings() override;
    orbisk::SettingsStore& Profile() override;
    bool TrackingSetExists(const std::string& name) const override;
    void AddTrackingSet(const std::string& name) override;

private:
    CBrascotReview& m_Review;
};

} // namespace brascot
