/*
 * Exports grid point coordinates and strain blocks for a list of images as one CSV text.
 * MakePointExportJob gathers the ids, paths and reference data. BuildPointExportText then loads
 * the images' tracking results one after another, adding a row to each chosen section, and
 * WritePointExport saves the joined text. The output file is not touched until the whole text
 * exists, so cancelling during the build leaves nothing to undo. CheckPointExport stands apart and
 * has to be called by whoever starts the export.
 */
#include "review/point_export.h"

#include "platform/csv_fields.h"
#include "platform/number_text.h"
#include "platform/output_file.h"
#include "review/image_record.h"
#include "review/object_data.h"
#include "review/review_document.h"
#include "review/review_export_source.h"
#include "review/tracking_runner.h"

#include "display/image_view_settings.h"

#include <array>
#include <cerrno>

namespace review {
namespace {

// A strain block: which polygon result it shows, its column prefix and its title up to the averaging.
struct StrainBlock
{
    // Index into a polygon's m_Results.
    int result;
    const char* prefix;
    const char* title;
};

// The order here is the order of the blocks in the file. The prefixes start with a comma because
// Header appends them directly after "Time(S)".
constexpr std::array<StrainBlock, 3> kPrincipalBlocks = {{
    {0, ",Strain1_", "Principal Strain1 Values ("},
    {1, ",Strain2_", "Principal Strain2 Values ("},
    {6, ",Angle_", "Principal Axis Angle(Degrees from X Axis)("},
}};
constexpr std::array<StrainBlock, 2> kCoordinateBlocks = {{
    {2, ",StrainX_", "Coordinate Strain X - Values ("},
    {3, ",StrainY_", "Coordinate Strain Y - Values ("},
}};

std::string Number(double value)
{
    return orbisk::FormatGeneral(value);
}

// The leading line end leaves an empty line before the block, even when the block is the first
// thing in the file.
std::string BlockTitle(const StrainBlock& block, bool sixteenPoints)
{
    return std::string("\n") + block.title + (sixteenPoints ? "16" : "4") +
           " point least squares average) (Grid Cells are numbered from the top left corner - down and then "
           "across)\n";
}

// With the prefix ",Strain1_" and ids 1 and 2 this gives "FileName,Time(S),Strain1_1,Strain1_2".
std::string Header(const std::string& prefix, const std::vector<uint32_t>& ids)
{
    std::string header = "FileName,Time(S)";
    for (uint32_t id : ids)
        header += prefix + std::to_string(id);
    return header + "\n";
}

} // namespace

// The checks do not stop at the first failure, so the user sees all the problems at once.
std::string CheckPointExport(const std::string& output, size_t imageCount, const PointExportChoice& choice)
{
    std::string errors;
    if (output.empty())
        errors += "Error:  Output Filename is Required \n";
    if (imageCount == 0)
        errors += "Error:  No Images Selected \n";
    if (!choice.coordinates && !choice.principalStrains && !choice.coordinateStrains)
        errors += "Error:  Please Select something to Export \n";
    return errors;
}

double ImageTimeFromFileName(std::string_view fileName)
{
    const std::string afterThirdDot = ImageDisplayName(fileName);
    // A different length means that a leading part was cut off: "Run1.000012.345.jpg" leaves
    // "000012.345.jpg", whose leading number is 12.345.
    if (afterThirdDot.size() != fileName.size())
        return orbisk::LeadingDouble(afterThirdDot);
    // "<test>.<milliseconds>.<ext>": the test name is what comes before the first dot.
    const size_t dot = fileName.find('.');
    if (dot == std::string_view::npos)
        return 0;
    const double time = ImageRecord::FromPath(std::string(fileName), fileName.substr(0, dot)).time;
    // A negative time is turned into 0, so the time column never goes below zero.
    return time < 0 ? 0 : time;
}

PointExportJob MakePointExportJob(ReviewExportSource& source, const std::vector<std::string>& displayNames,
                                  const std::filesystem::path& output, const PointExportChoice& choice,
                                  bool selectedOnly)
{
    PointExportJob job;
    job.output = output;
    job.choice = choice;
    ReviewDocument& review = source.Review();
    // Read once here, so the block titles and the strain calculation use the same averaging
    // throughout the export.
    job.sixteenPoints = review.GetDisplaySettings().m_polyDataUseNeighAvg;
    // The columns come from the review's current structure and not from the images' own results,
    // so all rows have the same columns whatever each result holds.
    const objectdata& structure = review.GetStructure();
    if (selectedOnly) {
        structure.GetSelectedPointIds(job.pointIds);
        structure.GetSelectedPolygonIds(job.polygonIds);
    } else {
        structure.GetPointIds(job.pointIds);
        structure.GetPolygonIds(job.polygonIds);
    }
    for (const std::string& displayName : displayNames) {
        const std::string fileName = source.GetImageFileName(displayName);
        job.images.push_back({fileName, source.GetTrackingResultPath(fileName)});
    }
    // The copy is made only when a strain section needs it; otherwise `tracked` stays null.
    if (choice.principalStrains || choice.coordinateStrains)
        job.tracked = std::make_unique<TrackedStructuresCopy>(source.Tracked());
    return job;
}

std::optional<std::string> BuildPointExportText(PointExportJob& job, TrackingProgress* progress)
{
    std::string coordinates;
    if (job.choice.coordinates) {
        coordinates = "Grid Point Coordinates (pixels)\n";
        coordinates += "FileName,Time(S)";
        for (uint32_t id : job.pointIds)
            coordinates += ",X" + std::to_string(id) + ",Y" + std::to_string(id);
        coordinates += "\n";
    }
    // Pointers into the constant tables above. Position b in `blocks` and in `strainTexts` means
    // the same block, so both must be filled in the same order.
    std::vector<const StrainBlock*> blocks;
    if (job.choice.principalStrains)
        for (const StrainBlock& block : kPrincipalBlocks)
            blocks.push_back(&block);
    if (job.choice.coordinateStrains)
        for (const StrainBlock& block : kCoordinateBlocks)
            blocks.push_back(&block);
    // Each block grows in a string of its own because one pass over the images adds a row to all
    // of them.
    std::vector<std::string> strainTexts;
    for (const StrainBlock* block : blocks)
        strainTexts.push_back(BlockTitle(*block, job.sixteenPoints) + Header(block->prefix, job.polygonIds));

    if (progress)
        progress->Start(static_cast<int>(job.images.size()));
    objectdata structure;
    for (const PointExportImage& image : job.images) {
        // A missing result leaves the structure empty: the row keeps its name and time.
        structure.LoadFromFile(image.resultPath.string());
        // The name is quoted where CSV needs it, so a comma in a file name does not shift the
        // columns.
        const std::string rowStart =
            orbisk::CsvField(image.fileName) + "," + Number(ImageTimeFromFileName(image.fileName));
        if (job.choice.coordinates) {
            coordinates += rowStart;
            for (uint32_t id : job.pointIds) {
                // A missing point still adds two commas, which keeps the later points under their
                // own headings.
                const ZPoint* point = structure.FindPoint(id);
                coordinates +=
                    point ? "," + Number(point->m_X) + "," + Number(point->m_Y) : std::string(",,");
            }
            coordinates += "\n";
        }
        // Must come after the load and before the blocks are written, since it fills the m_Results
        // they read.
        if (!blocks.empty() && job.tracked)
            job.tracked->CalcStrains(structure, job.sixteenPoints);
        for (size_t b = 0; b < blocks.size(); ++b) {
            std::string& text = strainTexts[b];
            text += rowStart;
            for (uint32_t id : job.polygonIds) {
                const auto polygon = structure.m_Polygons.find(id);
                text += polygon == structure.m_Polygons.end()
                            ? std::string(",")
                            : "," + Number(polygon->second.m_Results[blocks[b]->result]);
            }
            text += "\n";
        }
        // Asked after the image's rows are added. A false answer drops the whole text, even on the
        // last image.
        if (progress && !progress->Step())
            return std::nullopt;
    }
    // `coordinates` is empty when that section was not chosen, so the strain blocks then make up
    // the whole text.
    for (const std::string& text : strainTexts)
        coordinates += text;
    return coordinates;
}

ExportOutcome WritePointExport(PointExportJob& job, TrackingProgress* progress,
                               const std::atomic<bool>* cancel)
{
    const std::optional<std::string> text = BuildPointExportText(job, progress);
    if (!text)
        return ExportOutcome::Cancelled;
    int error = 0;
    if (orbisk::WriteWholeFile(job.output, *text, {}, &error, cancel))
        return ExportOutcome::Written;
    // ECANCELED separates a cancel during the write from a real failure to create the file.
    return error == ECANCELED ? ExportOutcome::Cancelled : ExportOutcome::NotCreated;
}

std::string CannotCreateFileText(const std::filesystem::path& path)
{
    return "Cannot open output file: " + path.string();
}

} // namespace review
