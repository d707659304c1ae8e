#pragma once

#include "review/image_data_samples.h"
#include "review/image_record.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace review {

// The images of a reviewed test in list order, with each display name mapped
// to the first image that has it: a recorded test's images (BuildImageList)
// or a list of imported image files, which are keyed by their whole file name.
class ReviewImageList
{
public:
    void Load(const std::filesystem::path& folder, std::string_view testName);
    void LoadImported(const std::vector<std::string>& paths);

    const std::vector<ImageRecord>& GetImages() const { return m_Images; }
    int GetCount() const { return static_cast<int>(m_Images.size()); }
    bool IsEmpty() const { return m_Images.empty(); }
    // Image n; null outside the list.
    const ImageRecord* At(int index) const;
    // The index of a display name; -1 when none.
    int IndexOfDisplayName(const std::string& name) const;
    // The first image whose file name equals the name; -1 when none.
    int FindImageIndexExact(const std::string& fileName) const;
    // The first and last image whose time lies in t0..t1 (both included);
    // false, both -1, when none does.
    bool FindImagesInTimeRange(double t0, double t1, int& first, int& last) const;
    std::vector<double> Times() const;

    // The data sample at image n's time; null outside the list or without one.
    const ImageDataSample* GetImageDataSample(const ImageDataSamples& samples, int index) const;
    // The sample size at image b over that at image a (display names; the
    // second size column with `second`): 1 when a's size is 0, 0 when an
    // image or its sample is missing.
    double GetStretchRatio(const ImageDataSamples& samples, const std::string& a, const std::string& b,
                           bool second) const;

private:
    void MapNames();

    std::vector<ImageRecord> m_Images;
    std::map<std::string, int> m_ImageIndexByName;
};

} // namespace review
