/*
 * Fills the list of images from a test folder or from given paths, then rebuilds the name map that
 * lookups by display name depend on. Time ranges and data samples are found through the time held
 * in each image record. A stretch ratio goes from two names to two indices, then to two samples.
 */
#include "review/review_image_list.h"

#include "review/image_tree.h"

namespace review {

void ReviewImageList::Load(const std::filesystem::path& folder, std::string_view testName)
{
    m_Images = BuildImageList(folder, testName);
    MapNames();
}

void ReviewImageList::LoadImported(const std::vector<std::string>& paths)
{
    m_Images.clear();
    for (const std::string& path : paths) {
        ImageRecord record;
        record.path = path;
        record.fileName = std::filesystem::path(path).filename().string();
        // Parsing sets the time and a shortened display name, so the whole name has to be assigned
        // after it. "T.000001.500.jpg" keeps its time of 1.5 s but is not shown without the "T.".
        record.ParseFileName(record.fileName);
        // An imported image is known by its whole name, as the review shows it.
        record.displayName = record.fileName;
        m_Images.push_back(std::move(record));
    }
    MapNames();
}

// Must run after each change of the list, or the map would hold indices of the former images.
// emplace leaves an existing key alone, so the first of several equal names keeps its index.
void ReviewImageList::MapNames()
{
    m_ImageIndexByName.clear();
    for (size_t i = 0; i < m_Images.size(); ++i)
        m_ImageIndexByName.emplace(m_Images[i].displayName, static_cast<int>(i));
}

const ImageRecord* ReviewImageList::At(int index) const
{
    return index >= 0 && index < GetCount() ? &m_Images[static_cast<size_t>(index)] : nullptr;
}

int ReviewImageList::IndexOfDisplayName(const std::string& name) const
{
    const auto found = m_ImageIndexByName.find(name);
    return found == m_ImageIndexByName.end() ? -1 : found->second;
}

int ReviewImageList::FindImageIndexExact(const std::string& fileName) const
{
    for (size_t i = 0; i < m_Images.size(); ++i) {
        if (m_Images[i].fileName == fileName)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<double> ReviewImageList::Times() const
{
    std::vector<double> times;
    times.reserve(m_Images.size());
    for (const ImageRecord& image : m_Images)
        times.push_back(image.time);
    return times;
}

bool ReviewImageList::FindImagesInTimeRange(double t0, double t1, int& first, int& last) const
{
    // The qualified name reaches the free function, which this member of the same name would
    // otherwise hide. Both outputs are overwritten even when no image is in range.
    std::tie(first, last) = review::FindImagesInTimeRange(Times(), t0, t1);
    return first >= 0;
}

const ImageDataSample* ReviewImageList::GetImageDataSample(const ImageDataSamples& samples, int index) const
{
    const ImageRecord* image = At(index);
    // Samples are matched by the image's time, not by its position in the list.
    return image == nullptr ? nullptr : samples.Find(image->time);
}

double ReviewImageList::GetStretchRatio(const ImageDataSamples& samples, const std::string& a,
                                        const std::string& b, bool second) const
{
    const int from = IndexOfDisplayName(a);
    const int to = IndexOfDisplayName(b);
    // Only unknown names end here; a missing sample goes on to StretchRatio as a null pointer.
    if (from < 0 || to < 0)
        return 0;
    return StretchRatio(GetImageDataSample(samples, from), GetImageDataSample(samples, to), second);
}

} // namespace review
