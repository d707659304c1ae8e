/*
 * Vets a tracking set before it is used and writes a set's point coordinates as a CSV table. The
 * check has two stages that share one text buffer: the first gathers all errors, and only if it
 * found none does the second raise even sizes and gather warnings. The export loads the result of
 * the source image first, then those of the targets, and lets the source's points fix the columns
 * of every row.
 */
#include "review/tracking_set_checks.h"

#include "review/object_data.h"
#include "review/tracking_runner.h"

#include "images/image_loader.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>

namespace review {

namespace {

// The stretches a template may be given: a tenfold shrink or growth is
// already far past what a specimen shows between two images.
constexpr double kMinStretch = 0.1, kMaxStretch = 10.0;

} // namespace

// Works on the set in place: trailing spaces leave the name even when the check then fails, and
// both flags are set anew. With a null ui the outcome is still found in the return value, the
// flags and the message or warning text.
int CheckTrackingSet(bool selectedOnly, TrackingSet& set, orbisk::UiService* ui, const std::string& caption)
{
    set.hasError = false;
    set.hasWarning = false;
    std::string text;
    // Leading and inner spaces stay. A name of nothing but spaces ends up empty and gets the
    // Required error alone, not the folder name one as well.
    while (!set.name.empty() && set.name.back() == ' ')
        set.name.pop_back();
    if (set.name.empty())
        text += "Error:  Tracking Name is Required \n";
    if (set.sourceImage.empty())
        text += "Error:  Source Image is Required \n";
    if (set.targetImages.empty())
        text += "Error:  Target Image(s) is Required \n";
    std::vector<uint32_t> ids;
    if (selectedOnly) {
        // A null structure leaves ids empty and so is reported as having no selected points.
        if (set.structure)
            set.structure->GetSelectedPointIds(ids);
        if (ids.empty())
            text += "Error:  No Selected Points exist\n";
    } else if (!set.structure || set.structure->m_Points.empty()) {
        text += "Error:  No Points exist\n";
    }
    // The names become folder and file names of the run.
    if (!set.name.empty() && !IsSafeSetName(set.name))
        text += "Error:  Tracking Name must be a plain folder name \n";
    // An empty name fails here too, since IsPlainFileName refuses it; it has no Required error of
    // its own.
    if (set.fromOtherSet && !IsSafeSetName(set.otherSetName))
        text += "Error:  Other Tracking Set Name must be a plain folder name \n";
    // Result files are named after the images, inside the set folder.
    const auto plain = [](const std::string& image) { return image.empty() || IsPlainFileName(image); };
    // An empty source image passes here because it already has its Required error above.
    if (!plain(set.sourceImage) || !std::all_of(set.targetImages.begin(), set.targetImages.end(), plain))
        text += "Error:  Image Names must be plain file names \n";
    if (set.useDeformableTemplates &&
        (set.stretchX.size() < set.targetImages.size() || set.stretchY.size() < set.targetImages.size()))
        text += "Error:  Stretch Values are Required for every Target Image \n";
    if (set.includeRotation) {
        const bool incrementUsable = set.angleIncrement > 0 && std::isfinite(set.angleIncrement);
        const bool rangeUsable = set.degreeRange >= 0 && std::isfinite(set.degreeRange);
        if (!incrementUsable)
            text += "Error:  Angle Increment must be greater than 0 \n";
        if (!rangeUsable)
            text += "Error:  Degree Range must not be negative \n";
        // RotationTrialAngles also returns 0 for unusable input, so the first two conditions make
        // 0 mean too many angles here: 180 degrees at 0.09 would give 4001.
        if (incrementUsable && rangeUsable && RotationTrialAngles(set.degreeRange, set.angleIncrement) == 0)
            text += orbisk::FormatC("Error:  Degree Range and Angle Increment give more than %d Angles \n",
                                    kMaxRotationTrialAngles);
        if (set.rigidGroupSize < 1)
            text += "Error:  Group Size must be at least 1 \n";
        // A margin wider than any image that loads means nothing, and would put
        // the group's outline beyond the pixels a template can cover.
        if (std::abs(static_cast<int64_t>(set.expandPixels)) > orbisk::CImageLoader::kMaxSide)
            text += orbisk::FormatC("Error:  Polygon Expand must lie within %u pixels \n",
                                    orbisk::CImageLoader::kMaxSide);
    }
    // Even sizes are made odd below; a negative one is no size at all. A
    // region wider than any image that loads covers nothing more, and a row
    // scan would walk every one of its columns.
    const std::pair<int32_t, const char*> regions[] = {{set.searchX, "Search Region Size X"},
                                                       {set.searchY, "Search Region Size Y"},
                                                       {set.templateX, "Source Template Size X"},
                                                       {set.templateY, "Source Template Size Y"}};
    for (const auto& [size, what] : regions) {
        // The sign is tested first: cast to uint32_t, -2 would become 4294967294 and be reported
        // as too large instead.
        if (size < 0)
            text += orbisk::FormatC("Error:  %s must not be negative \n", what);
        else if (static_cast<uint32_t>(size) > orbisk::CImageLoader::kMaxSide)
            text += orbisk::FormatC("Error:  %s must lie within %u pixels \n", what,
                                    orbisk::CImageLoader::kMaxSide);
    }
    // A stretched template must still fit an image that loads.
    const auto stretchUsable = [](double stretch) {
        // Written as what is allowed, so NaN, for which both comparisons are false, is refused.
        return stretch >= kMinStretch && stretch <= kMaxStretch;
    };
    // Entries beyond the number of target images are tested as well. Empty lists pass here; the
    // length check above deals with them.
    if (set.useDeformableTemplates &&
        (!std::all_of(set.stretchX.begin(), set.stretchX.end(), stretchUsable) ||
         !std::all_of(set.stretchY.begin(), set.stretchY.end(), stretchUsable)))
        text +=
            orbisk::FormatC("Error:  Stretch Values must lie within %g and %g \n", kMinStretch, kMaxStretch);
    // Errors return before any size is raised, so a refused set keeps the sizes it came with.
    if (!text.empty()) {
        set.hasError = true;
        set.message = text;
        if (ui)
            ui->MessageBox(text, caption, orbisk::MB_OK);
        return -1;
    }

    struct Size
    {
        // A reference into the set, unlike the copies in regions, so raising it changes the set
        // itself.
        int32_t& value;
        const char* warning;
    } sizes[] = {
        {set.searchX, "Warning:  Search Region Size X must be Odd.  Adjusting Number\n"},
        {set.searchY, "Warning:  Search Region Size Y must be Odd.  Adjusting Number\n"},
        {set.templateX, "Warning:  Source Template Size X must be Odd.  Adjusting Number\n"},
        {set.templateY, "Warning:  Source Template Size Y must be Odd.  Adjusting Number\n"},
    };
    for (Size& size : sizes) {
        // Zero counts as even and becomes 1; 24 becomes 25.
        if (size.value % 2 == 0) {
            text += size.warning;
            size.value += 1;
        }
    }
    // Errors have returned by now, so text holds nothing but warnings.
    if (text.empty())
        return 2;
    set.hasWarning = true;
    set.warning = text;
    if (ui)
        ui->MessageBox(text, caption, orbisk::MB_OK);
    return 1;
}

void ExportTrackingCoordinates(const TrackingSet& set, const orbisk::FileWriteFunction& write)
{
    struct Row
    {
        std::string name;
        double time = 0;
        std::map<uint32_t, ZPoint> points;
    };
    std::vector<Row> rows;
    std::vector<std::string> images{set.sourceImage};
    images.insert(images.end(), set.targetImages.begin(), set.targetImages.end());
    for (const std::string& image : images) {
        // A new structure for each image, so that no points carry over from the one before.
        objectdata structure;
        std::string resultPath;
        Row row;
        row.name = image;
        LoadImageTrackingResult(image, resultPath, structure, row.time, set);
        row.points = std::move(structure.m_Points);
        rows.push_back(std::move(row));
    }
    std::string text = "Grid Point Coordinates (pixels)\nFileName,Time(S)";
    // The images list starts with the source image, so front() exists and is its row. The map is
    // sorted by id: points stored as 3, 1, 7 give the columns X1,Y1,X3,Y3,X7,Y7.
    for (const auto& [id, p] : rows.front().points)
        text += ",X" + orbisk::FormatInt(id) + ",Y" + orbisk::FormatInt(id);
    text += "\n";
    for (const Row& row : rows) {
        text += row.name + "," + orbisk::FormatGeneral(row.time);
        // Walking the source's ids rather than the row's own keeps the columns aligned; a point
        // found only in a target image is left out.
        for (const auto& [id, p] : rows.front().points) {
            const auto it = row.points.find(id);
            // Two empty cells hold the place of a point this image lacks.
            if (it == row.points.end())
                text += ",,";
            else
                text +=
                    "," + orbisk::FormatGeneral(it->second.m_X) + "," + orbisk::FormatGeneral(it->second.m_Y);
        }
        text += "\n";
    }
    orbisk::WriteWholeFile(std::filesystem::path(set.testFolder) / (set.name + "_Coords.csv"), text, write);
}

} // namespace review
