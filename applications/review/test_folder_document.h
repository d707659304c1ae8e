#pragma once

#include "review/object_data.h"
#include "review/tracking_document.h"

#include "display/image_view_settings.h"
#include "tracking/tracking_settings.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace review {

// A test folder opened for tracking on its own, without the control program's
// review: a recorded test (a ".tst" file, its images "<test>.*" in "Images" or
// in the folder) or a folder of imported image files. Its tracking sets are the
// set folders under "Tracking". Without the test's sample data, deformable
// templates are off. The window that shows it plays the review browser and the
// image view through the hooks below.
class TestFolderDocument final : public TrackingDocument
{
public:
    TestFolderDocument(const std::filesystem::path& folder, orbisk::SettingsStore& profile);

    // ---- hooks of the window that shows the document ------------------------
    // Selects images first..last (file names; equal for one) in its list.
    std::function<void(const std::string& first, const std::string& last)> m_OnSelectImages;
    std::function<void()> m_OnRefresh;
    // What its list and its view hold.
    std::vector<std::string> m_SelectedImages;
    int m_PointMode = 4;
    int m_SelectionRect[4] = {0, 0, 0, 0};
    std::filesystem::path m_TemplateFolder;

    std::string TestFolder() const override { return m_Folder.string(); }
    std::string TestName() const override { return m_TestName; }
    std::string ImageFolder() const override { return m_ImageFolder.string(); }
    std::string TrackingFolderName() const override { return "Tracking"; }
    std::filesystem::path TemplateFolder() const override { return m_TemplateFolder; }
    int WorkerCount() const override;
    int SystemType() const override { return -1; }
    bool ImportedImages() const override { return m_TestName.empty(); }
    bool HasSampleData() const override { return false; }
    double GetStretchRatioX(const std::string&, const std::string&) const override { return 0; }
    double GetStretchRatioY(const std::string&, const std::string&) const override { return 0; }
    std::vector<std::string> ImageFileNames() const override { return m_Images; }
    std::vector<std::string> SelectedImageFileNames() const override { return m_SelectedImages; }
    void SelectImageInTree(const std::string& fileName) override;
    void SelectImageRangeInTree(const std::string& first, const std::string& last) override;
    int ReferenceImage() const override { return m_ReferenceImage; }
    void SetReferenceImage(int index) override { m_ReferenceImage = index; }
    // Strains need the review's calculators, which a folder opened on its own lacks.
    bool CalcStrains() override { return false; }
    void SetPointMode(int mode) override { m_PointMode = mode; }
    void GetImageSelectionRect(int& left, int& top, int& right, int& bottom) const override;
    void RefreshImageView() override;
    objectdata& Structure() override { return m_Structure; }
    orbisk::CImageViewSettings& ViewSettings() override { return m_ViewSettings; }
    orbisk::TrackingSettings& Settings() override { return m_Settings; }
    orbisk::SettingsStore& Profile() override { return m_Profile; }
    bool TrackingSetExists(const std::string& name) const override;
    void AddTrackingSet(const std::string& name) override;
    const std::vector<std::string>& TrackingSets() const { return m_TrackingSets; }

private:
    std::filesystem::path m_Folder;
    std::filesystem::path m_ImageFolder;
    std::string m_TestName;
    std::vector<std::string> m_Images;
    std::vector<std::string> m_TrackingSets;
    orbisk::SettingsStore& m_Profile;
    orbisk::CImageViewSettings m_ViewSettings;
    orbisk::TrackingSettings m_Settings;
    objectdata m_Structure;
    int m_ReferenceImage = -1;
};

} // namespace review
