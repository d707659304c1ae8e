#pragma once

#include "review/object_data.h"
#include "review/tracking_image_pool.h"
#include "review/tracking_set.h"

#include "platform/busy_runner.h"

#include "tracking/opencv_match.h"
#include "tracking/polygon_template.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orbisk {
class Image;
class UiService;
} // namespace orbisk

namespace review {

// Progress of a run, and the user's wish to cancel it. The Qt layer shows it
// in a progress window or in a row of the tracking queue.
class TrackingProgress
{
public:
    virtual ~TrackingProgress() = default;
    virtual void Start(int total) = 0;
    // One point (or group) done; false when the user asked to cancel.
    virtual bool Step() = 0;
};

// A run behind a busy window: its steps are the window's, and it ends at the
// next step once `cancel` is set.
class BusyWindowProgress final : public TrackingProgress
{
public:
    BusyWindowProgress(const std::atomic<bool>& cancel, orbisk::BusyProgress& window)
        : m_Cancel(cancel), m_Window(window)
    {
    }
    void Start(int total) override { m_Window.SetSteps(total); }
    bool Step() override
    {
        m_Window.Step();
        return !m_Cancel;
    }

private:
    const std::atomic<bool>& m_Cancel;
    orbisk::BusyProgress& m_Window;
};

// The texts of a run's progress row: "%.0f %%" of floor(count * 100 / total)
// ("0 %" without a total), and whole seconds as "%H:%M:%S" with the hours
// within the day (25 hours show as 01:00:00).
std::string ProgressPercentText(int count, int total);
std::string FormatElapsedTime(int64_t seconds);

// Loads an image file into `image`; 0 on success. The image held on entry
// (if any) is one the run is done with: a loader may read the file into its
// buffer when that fits, as CImageLoader::LoadImageReusing does.
using TrackingImageLoader =
    std::function<int32_t(std::unique_ptr<orbisk::Image>& image, const std::string& path)>;

// One target image of a run handed to a program's own point mode; positions
// in image pixels.
struct PointModeStep
{
    const std::vector<uint32_t>& ids; // the points to track, in this order
    const orbisk::Image& referenceImage;
    const orbisk::Image& currentImage;
    const objectdata& reference;
    objectdata& current;        // holds the image's earlier result, if any
    const objectdata& previous; // the structure of the image tracked before
    int32_t searchCenterAt;     // 1: start from the point's earlier result in this image
    TrackingProgress* progress;
    orbisk::UiService* ui;
    const std::string& caption;
    orbisk::MarkerWindowSizes sizes; // template half-sizes and search margins
    bool deformableTemplates;
    double stretchX; // the set's expected stretch of this image, 1 without one
    double stretchY;
};

// A program's own way of tracking single points: 1 done, 0 when the image
// could not be tracked (the user was told; the run ends without saving the
// image's result), -1 when the user cancelled.
using PointMode = std::function<int(const PointModeStep&)>;

// What a run needs of its surroundings. A run works on the calling thread.
struct TrackingEnvironment
{
    orbisk::UiService* ui = nullptr; // message boxes; none: no messages shown
    std::string caption;             // the program's name, the caption of message boxes
    TrackingProgress* progress = nullptr;
    TrackingImageLoader loadImage;          // none: the image files are read with CImageLoader
    PointMode pointMode;                    // none: the points are searched with the correlation tracker
    TrackingImagePool* imagePool = nullptr; // images kept from run to run; none: each run keeps its own
};

// Search options handed to every tracking mode.
struct TrackingOptions
{
    bool nearestFirstMode = false;
    bool usePyramidTracking = false;
    bool useMultiThreadTracking = false;
    int32_t threadCount = 0;
    double acceptThreshold = 1.0;
    int32_t localWindow = 5;
    bool includeRotation = false;
    int32_t rigidGroupSize = 4;
};

// Tracks the set's points (all, or the selected ones) from the source image
// through every target image, writing the set file and one result file per
// target into the set folder. 1 when every target was tracked; -1 when the
// set fails its checks, an image cannot be loaded or the user cancels (files
// written until then stay).
int RunTrackingSet(bool selectedOnly, TrackingSet& set, const TrackingEnvironment& env);

// The set's folder: test folder / tracking folder / set name.
std::string TrackingSetFolder(const TrackingSet& set);
// An image's result file in the set folder: its name up to the last "." and ".O".
std::string TrackingResultPath(const TrackingSet& set, const std::string& imageName);
// The same image's result file in another tracking set of the test.
std::string OtherSetResultPath(const std::string& testFolder, const std::string& imageName,
                               const std::string& otherSetName, const TrackingSet& set);

// The image's result of this set (empty when there is none) and its time in
// seconds from its name: Run.0004.12.500.tif gives 12.5.
void LoadImageTrackingResult(const std::string& imageName, std::string& resultPath, objectdata& structure,
                             double& time, const TrackingSet& set);
double ImageTimeFromName(const std::string& imageName);

// The outlines of the templates a run would use, in image pixels. -1 when
// `check` is set and the set fails its checks.
int TrackingTemplatePreview(bool selectedOnly, TrackingSet& set, std::vector<orbisk::PointList2>& outlines,
                            bool check, const TrackingEnvironment& env);

} // namespace review
