#pragma once

#include "review/tracked_structures_copy.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace review {

class ReviewExportSource;
class TrackingProgress;

// The sections the point export writes.
struct PointExportChoice
{
    bool coordinates = true;        // "Grid Point Coordinates"
    bool principalStrains = true;   // "Principal Strains (E1, E2, Angle)"
    bool coordinateStrains = true;  // "Coordinate Strains (Ex, Ey)"
    bool deformationTensor = false; // "Deformation Tensor (F)": no section is written for it
};

// The error lines of the checks before an export, in order; empty when it may go ahead.
// Ticking only "Deformation Tensor (F)" gives nothing to export.
std::string CheckPointExport(const std::string& output, size_t imageCount, const PointExportChoice& choice);

// An image's time in seconds from its file name: the number after the third
// dot from the end ("Run1.000012.345.jpg" gives 12.345); a name with fewer
// dots reads as a micro-compression tester's ("Spec1.00001533.jpg" gives
// 1.533); 0 when the name holds no time.
double ImageTimeFromFileName(std::string_view fileName);

struct PointExportImage
{
    std::string fileName;
    std::filesystem::path resultPath; // its tracking result
};

// Everything an export needs, gathered on the GUI thread so that a worker can write it.
struct PointExportJob
{
    std::filesystem::path output;
    PointExportChoice choice;
    bool sixteenPoints = false;       // strains averaged over 16 points rather than 4
    std::vector<uint32_t> pointIds;   // ascending
    std::vector<uint32_t> polygonIds; // ascending
    std::vector<PointExportImage> images;
    // The results the strains are measured against; only for strain sections.
    std::unique_ptr<TrackedStructuresCopy> tracked;
};

// The job for the listed images (display names) with the ids of the review's
// structure, all of them or only the selected ones.
PointExportJob MakePointExportJob(ReviewExportSource& source, const std::vector<std::string>& displayNames,
                                  const std::filesystem::path& output, const PointExportChoice& choice,
                                  bool selectedOnly);

// The file's text: the coordinates section, then the blocks of strain 1,
// strain 2 and angle, then those of strain x and strain y, as chosen. Each
// image's tracking result is read once (one progress step each); a point or
// polygon it lacks leaves its cells empty. None when the user cancels.
std::optional<std::string> BuildPointExportText(PointExportJob& job, TrackingProgress* progress);

enum class ExportOutcome
{
    Written,
    Cancelled,
    NotCreated, // the file could not be written: nothing is left of it
};

// Writes the job's file whole, or leaves none (also when cancelled). `cancel`
// (if given) is looked at last before the file takes its name: an export
// cancelled while its file was written leaves none, and an earlier file of
// that name as it was.
ExportOutcome WritePointExport(PointExportJob& job, TrackingProgress* progress,
                               const std::atomic<bool>* cancel = nullptr);

// The message for an output file that could not be written.
std::string CannotCreateFileText(const std::filesystem::path& path);

} // namespace review
