/*
 * Keeps the tracked structures of the selected set in memory, keyed by image index, and works out
 * displacements and strains against a reference image. Results are read from the set's folder on
 * first need and then kept until they are loaded again or unloaded. A load fills a separate
 * Results object and hands it over whole, so the structures, the reference image and the loaded
 * flag change together. Paths into the set's folder are built through one name check.
 */
#include "review/tracked_structures.h"

#include "review/calc_strains.h"
#include "review/folder_files.h"
#include "review/tracking_runner.h"
#include "review/tracking_set.h"

#include "images/dir_util.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace review {

// Structures already loaded stay as they are; Unload makes the next calculation read from the new
// folder.
void TrackedStructures::SetTestFolder(const std::filesystem::path& testFolder,
                                      const std::string& trackingFolderName)
{
    m_TestFolder = testFolder;
    m_TrackingFolderName = trackingFolderName;
}

// An empty path means the name was refused, and callers must test for it before adding to it or
// deleting.
std::filesystem::path TrackedStructures::SetFolder(const std::string& setName) const
{
    // Both names come from files and folders of the test: neither may lead out of it.
    if (!IsSafeSetName(setName) || !IsPlainFileName(m_TrackingFolderName))
        return {};
    return m_TestFolder / m_TrackingFolderName / setName;
}

std::filesystem::path TrackedStructures::BuildTrackingResultPath(const std::string& imageFileName,
                                                                 const std::string& setName) const
{
    const std::filesystem::path folder = SetFolder(setName);
    if (folder.empty())
        return {};
    // Only the last extension is replaced: Run.0001.0.000.tif becomes Run.0001.0.000.O. A name
    // without a dot is kept whole, as substr accepts npos.
    const size_t dot = imageFileName.rfind('.');
    return folder / (imageFileName.substr(0, dot) + ".O");
}

// Gives the first image, in document order, whose name contains the text at any place.
int TrackedStructures::FindImageIndex(const std::string& text) const
{
    const int count = m_Document.GetImageCount();
    for (int i = 0; i < count; ++i) {
        if (m_Document.GetImageFileName(i).find(text) != std::string::npos)
            return i;
    }
    return -1;
}

std::vector<int> TrackedStructures::GetTrackedImageIndices(const std::string& setName) const
{
    std::vector<std::string> stems;
    std::error_code error;
    const std::filesystem::path folder = SetFolder(setName);
    if (!folder.empty()) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (EqualsNoCase(entry.path().extension().string(), ".O") && !entry.is_directory(error))
                stems.push_back(entry.path().filename().string());
        }
    }
    // Name order decides the order of the indices, and ReadResults takes the first as the
    // reference image.
    std::sort(stems.begin(), stems.end());
    std::vector<int> indices;
    for (std::string& name : stems) {
        // The entries are still full file names here. Each matched the extension ".O", so a dot is
        // there to be found.
        name.erase(name.rfind('.'));
        const int index = FindImageIndex(name);
        // A result whose image is not in the document is left out.
        if (index >= 0)
            indices.push_back(index);
    }
    return indices;
}

std::optional<TrackedStructures::Results> TrackedStructures::ReadResults(const std::string& setName,
                                                                         TrackingProgress* progress) const
{
    Results results;
    const std::vector<int> indices = GetTrackedImageIndices(setName);
    if (progress)
        progress->Start(static_cast<int>(indices.size()));
    for (int index : indices) {
        objectdata& structure = results.structures[index];
        structure.LoadFromFile(BuildTrackingResultPath(m_Document.GetImageFileName(index), setName).string());
        // When the user stops, the partly filled results are dropped here and no member has been
        // touched yet.
        if (progress && !progress->Step())
            return std::nullopt;
    }
    if (!indices.empty())
        results.referenceImage = indices.front();
    return results;
}

void TrackedStructures::Adopt(Results results)
{
    m_Structures = std::move(results.structures);
    m_ReferenceImage = results.referenceImage;
    // Set for empty results too, so that a set with nothing tracked is not read again at each
    // calculation.
    m_Loaded = true;
}

int TrackedStructures::LoadTrackingResults(TrackingProgress* progress)
{
    const std::string setName = m_Document.GetSelectedTrackingSetName();
    std::optional<Results> results = setName.empty() ? Results() : ReadResults(setName, progress);
    // A stopped load or a missing selection adopts empty results, so the structures of the earlier
    // load are gone either way.
    Adopt(results ? std::move(*results) : Results());
    return m_ReferenceImage >= 0 ? 1 : -1;
}

void TrackedStructures::Unload()
{
    m_Structures.clear();
    m_ReferenceImage = -1;
    // Unlike adopting empty results, this makes the next calculation load again.
    m_Loaded = false;
}

// The pointer leads into the map and is good only until the next load or unload; null when there
// is no reference.
objectdata* TrackedStructures::GetReferenceStructure()
{
    const auto found = m_Structures.find(m_ReferenceImage);
    return found == m_Structures.end() ? nullptr : &found->second;
}

void TrackedStructures::LoadIfNeeded()
{
    if (!m_Loaded)
        LoadTrackingResults();
}

void TrackedStructures::CalcDisplacements(objectdata& structure, int imageIndex, bool showPath)
{
    LoadIfNeeded();
    const objectdata* reference = GetReferenceStructure();
    // Without a reference the structure is left unchanged.
    if (!reference)
        return;
    const CCalcDisplacements calc;
    // A path needs at least one image in between: from reference 3, image 5 can pass through 4,
    // while image 4 is measured directly.
    if (showPath && std::abs(imageIndex - m_ReferenceImage) >= 2)
        calc.CalcPointPaths(m_Structures, m_ReferenceImage, imageIndex, structure);
    else
        calc.CalcFromReference(*reference, structure);
}

void TrackedStructures::CalcStrains(objectdata& structure, bool sixteenPoints)
{
    LoadIfNeeded();
    if (objectdata* reference = GetReferenceStructure())
        CCalcStrains().CalcPolygonStrains(*reference, structure, sixteenPoints);
}

bool TrackedStructures::DeleteSetFolder(const std::string& setName) const
{
    const std::filesystem::path folder = SetFolder(setName);
    // The empty path is stopped before the delete, so a refused name removes nothing. Structures
    // in memory stay loaded.
    return !folder.empty() && orbisk::DirUtilL::DeleteDirectory(folder.string());
}

} // namespace review
