#pragma once

#include "review/tracking_runner.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orbisk {
class CImageViewSettings;
class SettingsStore;
class TrackingSettings;
} // namespace orbisk

namespace review {

class objectdata;

// What the tracking tools (the tracking editor and the strain settings) need
// of the test document they work on: its folders and images, the review
// browser's selection, the image view's point mode and selection rectangle,
// the structure and the preferences. The control program's review document and
// a test folder opened on its own (TestFolderDocument) implement it. Every call
// comes on the GUI thread.
class TrackingDocument
{
public:
    virtual ~TrackingDocument() = default;

    // ---- the test -------------------------------------------------------
    virtual std::string TestFolder() const = 0;
    virtual std::string TestName() const = 0;
    virtual std::string ImageFolder() const = 0;
    virtual std::string TrackingFolderName() const = 0;
    // The program's template folder, where stored tracking sets wait under
    // the tracking folder name to lend their settings.
    virtual std::filesystem::path TemplateFolder() const = 0;
    // The tracker's worker threads of a run.
    virtual int WorkerCount() const = 0;
    // The controller's system type; -1 while none has reported one.
    virtual int SystemType() const = 0;
    // Imported image files rather than a recorded test's images.
    virtual bool ImportedImages() const = 0;
    // Whether the test's sample sizes are known, so that deformable templates
    // can follow the specimen's stretch.
    virtual bool HasSampleData() const = 0;
    // The sample size at image B over that at image A (display names); 1 when
    // the size at A is 0, 0 when an image or its data is missing.
    virtual double GetStretchRatioX(const std::string& a, const std::string& b) const = 0;
    virtual double GetStretchRatioY(const std::string& a, const std::string& b) const = 0;

    // ---- images, in test order (file names) --------------------------------
    virtual std::vector<std::string> ImageFileNames() const = 0;
    // The text after the third "." from the end; unchanged for imported images.
    std::string GetImageDisplayName(const std::string& fileName) const;
    // The test name, "." and the display name; unchanged for imported images.
    std::string GetImageFileName(const std::string& displayName) const;
    // The first image whose file name contains `text`; false (out unchanged) when none.
    bool FindImageFileName(const std::string& text, std::string& fileName) const;

    // ---- the review browser ------------------------------------------------
    virtual std::vector<std::string> SelectedImageFileNames() const = 0;
    virtual void SelectImageInTree(const std::string& fileName) = 0;
    virtual void SelectImageRangeInTree(const std::string& first, const std::string& last) = 0;
    // The image index of the reference of strains and displacements; -1 for none.
    virtual int ReferenceImage() const = 0;
    // How the program's runs track single points; none: the correlation tracker.
    virtual PointMode RunPointMode() const { return {}; }
    virtual void SetReferenceImage(int index) = 0;
    // The polygon strains of the structure against the reference image's, with
    // the structure's minimum and maximum summaries; false when they cannot be
    // computed (no reference, no tracking results).
    virtual bool CalcStrains() = 0;

    // ---- the image view ------------------------------------------------------
    // Point modes of the view: 1 move, 2 delete, 3 add, 4 select.
    virtual void SetPointMode(int mode) = 0;
    // The rubber-band selection rectangle in image pixels (left, top, right, bottom).
    virtual void GetImageSelectionRect(int& left, int& top, int& right, int& bottom) const = 0;
    virtual void RefreshImageView() = 0;

    // ---- what the document keeps --------------------------------------------
    virtual objectdata& Structure() = 0;
    virtual orbisk::CImageViewSettings& ViewSettings() = 0;
    virtual orbisk::TrackingSettings& Settings() = 0;
    virtual orbisk::SettingsStore& Profile() = 0;
    virtual bool TrackingSetExists(const std::string& name) const = 0;
    // Adds the name to the document's sets when missing and selects it.
    virtual void AddTrackingSet(const std::string& name) = 0;
};

} // namespace review
