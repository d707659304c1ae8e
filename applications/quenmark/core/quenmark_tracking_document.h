#pragma once

#include "review/tracking_document.h"
#include "tracking/tracking_settings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quenmark {

class CQuenmarkDoc;

// The analysis program's test as the tracking editor works on it: its
// folders and images, the Image tab's tree and image view, the document's
// structure and display settings, and the tracking preferences of the
// program profile. The stored test carries no sample sizes the editor could
// follow, so deformable templates stay off.
class QuenmarkTrackingDocument final : public review::TrackingDocument
{
public:
    // `templateFolder`: the program's, where "Load Settings" looks for sets.
    explicit QuenmarkTrackingDocument(CQuenmarkDoc& document, std::filesystem::path templateFolder = {});

    std::string TestFolder() const override;
    std::string TestName() const override;
    std::string ImageFolder() const override;
    std::string TrackingFolderName() const override;
    std::filesystem::path TemplateFolder() const override { return m_TemplateFolder; }
    int WorkerCount() const override;
    int SystemType() const override { return -1; }
    bool ImportedImages() const override { return false; }
    bool HasSampleData() const override { return false; }
    double GetStretchRatioX(const std::string&, const std::string&) const override { return 0; }
    double GetStretchRatioY(const std::string&, const std::string&) const override { return 0; }
    std::vector<std::string> ImageFileNames() const override;
    std::vector<std::string> SelectedImageFileNames() const override;
    void SelectImageInTree(const std::string& fileName) override;
    void SelectImageRangeInTree(const std::string& first, const std::string& last) override;
    int ReferenceImage() const override;
    // Single points are tracked by template matching with stretched templates.
    review::PointMode RunPointMode() const override;
    void SetReferenceImage(int index) override;
    bool CalcStrains() override;
    void SetPointMode(int mode) override;
    void GetImageSelectionRect(int& left, int& top, int& right, int& bottom) const override;
    void RefreshImageView() override;
    review::objectdata& Structure() override;
    orbisk::CImageViewSettings& ViewSettings() override;
    orbisk::TrackingSettings& Settings() override { return m_Settings; }
    orbisk::SettingsStore& Profile() override;
    bool TrackingSetExists(const std::string& name) const override;
    void AddTrackingSet(const std::string& name) override;

private:
    CQuenmarkDoc& m_Document;
    orbisk::TrackingSettings m_Settings;
    std::filesystem::path m_TemplateFolder;
};

} // namespace quenmark
