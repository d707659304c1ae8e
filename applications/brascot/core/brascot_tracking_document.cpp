/*
 * Carries out the tracking editor's requests by passing nearly all of them to the one review given
 * at construction. The class holds only a reference to that review, so the review must outlive it
 * and no value is cached here. Names and folders come back by value, while the structure, view
 * settings, tracking settings and profile come back as references, through which the editor can
 * change them directly. The worker count and the controller type do not come from the review, and
 * CalcStrains adds a check of its own.
 */
#include "brascot/core/brascot_tracking_document.h"

#include "brascot/core/brascot_review.h"
#include "devices/controller_system.h"

#include <algorithm>
#include <thread>

namespace brascot {

std::string BrascotTrackingDocument::TestFolder() const
{
    return m_Review.GetTestFolder();
}

std::string BrascotTrackingDocument::TestName() const
{
    return m_Review.GetTestName();
}

std::string BrascotTrackingDocument::ImageFolder() const
{
    return m_Review.GetImageFolder().string();
}

std::string BrascotTrackingDocument::TrackingFolderName() const
{
    return m_Review.GetTrackingFolderName();
}

std::filesystem::path BrascotTrackingDocument::TemplateFolder() const
{
    return m_Review.GetTemplateFolder();
}

int BrascotTrackingDocument::WorkerCount() const
{
    // hardware_concurrency may return 0 when the number is not known, and the lower bound turns
    // that into one worker. A machine with 64 hardware threads gets 32.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 32u));
}

int BrascotTrackingDocument::SystemType() const
{
    // An atomic shared outside the review, so the answer is the value at the moment of the call.
    return orbisk::ControllerSystemType.load();
}

bool BrascotTrackingDocument::ImportedImages() const
{
    return m_Review.ReviewsImportedImages();
}

bool BrascotTrackingDocument::HasSampleData() const
{
    return !m_Review.Samples().IsEmpty();
}

double BrascotTrackingDocument::GetStretchRatioX(const std::string& a, const std::string& b) const
{
    return m_Review.GetStretchRatioX(a, b);
}

double BrascotTrackingDocument::GetStretchRatioY(const std::string& a, const std::string& b) const
{
    return m_Review.GetStretchRatioY(a, b);
}

std::vector<std::string> BrascotTrackingDocument::ImageFileNames() const
{
    // One name per image record, in the review's image order, with duplicates kept.
    std::vector<std::string> names;
    for (const review::ImageRecord& image : m_Review.Images().GetImages())
        names.push_back(image.fileName);
    return names;
}

std::vector<std::string> BrascotTrackingDocument::SelectedImageFileNames() const
{
    std::vector<std::string> names;
    m_Review.GetSelectedImageNames(names);
    return names;
}

void BrascotTrackingDocument::SelectImageInTree(const std::string& fileName)
{
    m_Review.SelectImageInTree(fileName);
}

void BrascotTrackingDocument::SelectImageRangeInTree(const std::string& first, const std::string& last)
{
    m_Review.SelectImageRangeInTree(first, last);
}

int BrascotTrackingDocument::ReferenceImage() const
{
    return m_Review.GetReferenceImage();
}

void BrascotTrackingDocument::SetReferenceImage(int index)
{
    m_Review.SetReferenceImage(index);
}

bool BrascotTrackingDocument::CalcStrains()
{
    // A negative index means that no reference image is chosen, while 0 is a valid one. False
    // tells the caller that nothing was calculated; true says only that the calculation was
    // called.
    if (m_Review.GetReferenceImage() < 0)
        return false;
    m_Review.CalcStrains(m_Review.GetStructure());
    return true;
}

void BrascotTrackingDocument::SetPointMode(int mode)
{
    m_Review.GetMouseModes().Set(mode);
}

void BrascotTrackingDocument::GetImageSelectionRect(int& left, int& top, int& right, int& bottom) const
{
    m_Review.GetImageSelectionRect(left, top, right, bottom);
}

void BrascotTrackingDocument::RefreshImageView()
{
    m_Review.RefreshImageView();
}

review::objectdata& BrascotTrackingDocument::Structure()
{
    return m_Review.GetStructure();
}

orbisk::CImageViewSettings& BrascotTrackingDocument::ViewSettings()
{
    return m_Review.GetDisplaySettings();
}

orbisk::TrackingSettings& BrascotTrackingDocument::Settings()
{
    // The review's own member, so edits through the reference need no setter call.
    return m_Review.m_TrackingSettings;
}

orbisk::SettingsStore& BrascotTrackingDocument::Profile()
{
    return m_Review.GetProfile();
}

bool BrascotTrackingDocument::TrackingSetExists(const std::string& name) const
{
    return m_Review.TrackingSetExists(name);
}

void BrascotTrackingDocument::AddTrackingSet(const std::string& name)
{
    m_Review.AddTrackingSet(name);
}

} // namespace brascot
