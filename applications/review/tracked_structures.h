#pragma once

#include "review/calc_displacements.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace review {

class TrackingProgress;

// The tracking results of a stored test as both review documents hold them:
// where each image's result of a tracking set lies, which images a set has
// tracked, the structures of the set being reviewed with its reference image,
// and the displacements and strains of the overlays computed from them.
class TrackedStructures
{
public:
    // What the results need of the document: its image list, which must not
    // change while results are read (a worker may read it), and the tracking
    // set the user has selected (asked on the GUI thread only).
    class Document
    {
    public:
        virtual ~Document() = default;
        virtual int GetImageCount() const = 0;
        // Empty outside 0..count-1.
        virtual std::string GetImageFileName(int index) const = 0;
        // Empty when none is selected.
        virtual std::string GetSelectedTrackingSetName() const = 0;
    };

    // One set's results as read from its folder.
    struct Results
    {
        TrackedStructureMap structures;
        int referenceImage = -1; // the first tracked image
    };

    explicit TrackedStructures(const Document& document) : m_Document(document) {}

    // The test's folder and the name of its tracking folder inside it.
    void SetTestFolder(const std::filesystem::path& testFolder, const std::string& trackingFolderName);

    // The set's folder; empty for a name that is no plain folder name.
    std::filesystem::path SetFolder(const std::string& setName) const;
    // <test>/<tracking folder>/<set>/<image name up to its last dot>.O
    std::filesystem::path BuildTrackingResultPath(const std::string& imageFileName,
                                                  const std::string& setName) const;
    // Index of the first image whose file name contains the text; -1 when none.
    int FindImageIndex(const std::string& text) const;
    // The images that have a result file (".O" in any case) in the set's
    // folder, in sorted file order; a file whose stem no image name contains
    // adds nothing.
    std::vector<int> GetTrackedImageIndices(const std::string& setName) const;

    // Reads every result of the set, one progress step per file: none when
    // the user cancels. Changes nothing here, so it may run on a worker.
    std::optional<Results> ReadResults(const std::string& setName, TrackingProgress* progress) const;
    // Makes the results those under review (GUI thread).
    void Adopt(Results results);
    // Reads and adopts the selected set's results (none selected: no results);
    // 1 when there is a reference image, else -1. A cancelled read leaves no
    // results, still counted as loaded so that drawing does not read them again.
    int LoadTrackingResults(TrackingProgress* progress = nullptr);
    // Forgets the results: the next overlay reads them again.
    void Unload();

    bool IsLoaded() const { return m_Loaded; }
    int GetReferenceImage() const { return m_ReferenceImage; }
    void SetReferenceImage(int index) { m_ReferenceImage = index; }
    const TrackedStructureMap& GetStructures() const { return m_Structures; }
    // The reference image's structure; null without one.
    objectdata* GetReferenceStructure();

    // The structure's point paths for the image: through the tracked images
    // from the reference with `showPath` when the two are 2 or more apart,
    // else the reference positions alone. Results are loaded first when they
    // are not; nothing is done without a reference image or its structure.
    void CalcDisplacements(objectdata& structure, int imageIndex, bool showPath);
    // The structure's polygon strains against the reference structure.
    void CalcStrains(objectdata& structure, bool sixteenPoints);

    // Deletes the files of the set's folder and the folder; false for a name
    // that is not a plain folder name or when the folder stays.
    bool DeleteSetFolder(const std::string& setName) const;

private:
    void LoadIfNeeded();

    const Document& m_Document;
    std::filesystem::path m_TestFolder;
    std::string m_TrackingFolderName = "Tracking";
    TrackedStructureMap m_Structures;
    int m_ReferenceImage = -1;
    bool m_Loaded = false;
};

} // namespace review
