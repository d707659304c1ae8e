#include "review/tracking_runner.h"

#include "review/tracking_modes.h"
#include "review/tracking_set_checks.h"
#include "review/tracking_set_file.h"

#include "images/image.h"
#include "images/image_loader.h"
#include "platform/job_thread.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"
#include "tracking/ncc_tracker.h"
#include "tracking/tracking_image.h"
#include "tracking/tracking_preprocess.h"

#include <cmath>
#include <filesystem>
#include <future>
#include <utility>

namespace review {

namespace fs = std::filesystem;
using orbisk::TrackingImage;

namespace {

std::string Stem(const std::string& imageName)
{
    const size_t dot = imageName.rfind('.');
    return dot == std::string::npos ? imageName : imageName.substr(0, dot);
}

std::string Join(const std::string& folder, const std::string& name)
{
    return (fs::path(folder) / name).string();
}

void Tell(const TrackingEnvironment& env, const std::string& text)
{
    if (env.ui)
        env.ui->MessageBox(text, env.caption, orbisk::MB_OK);
}

std::vector<uint32_t> PointIds(bool selectedOnly, const objectdata& structure)
{
    std::vector<uint32_t> ids;
    if (selectedOnly)
        structure.GetSelectedPointIds(ids);
    else
        structure.GetPointIds(ids);
    return ids;
}

TrackingOptions MakeOptions(const TrackingSet& set)
{
    TrackingOptions options;
    options.usePyramidTracking = set.usePyramidTracking;
    options.useMultiThreadTracking = set.useMultiThreadTracking;
    options.threadCount = set.threadCount;
    options.includeRotation = set.includeRotation;
    options.rigidGroupSize = set.rigidGroupSize;
    return options;
}

// An image loaded for tracking with its view; no image when it could not be loaded.
struct LoadedImage
{
    std::unique_ptr<orbisk::Image> image;
    TrackingImage view;
};

// `image` holds a spare for the loader to fill, or none.
bool LoadTrackingImage(const std::string& imageName, std::unique_ptr<orbisk::Image>& image,
                       const TrackingSet& set, const TrackingEnvironment& env)
{
    const std::string path = Join(set.imageDir, imageName);
    const int32_t loaded =
        env.loadImage ? env.loadImage(image, path) : orbisk::CImageLoader().LoadImageReusing(image, path);
    if (loaded != 0 || !image || !image->GetBuffer())
        return false;
    if (set.applyPreProcessing)
        orbisk::TrackingPreprocessImage(image);
    return true;
}

LoadedImage LoadForTracking(const std::string& imageName, std::unique_ptr<orbisk::Image> spare,
                            const TrackingSet& set, const TrackingEnvironment& env)
{
    LoadedImage loaded{std::move(spare), {}};
    if (!LoadTrackingImage(imageName, loaded.image, set, env))
        loaded.image.reset();
    else
        loaded.view = TrackingImage::FromImage(*loaded.image);
    return loaded;
}

// Starts loading a target image on the run's file thread, so that it is
// read while the image before it is tracked (loaded when it is taken if no
// thread can be had). One thread serves the whole run: starting one per image
// costs the run's own thread more than the reading it spares.
std::future<LoadedImage> LoadAhead(orbisk::JobThread& files, const std::string& imageName,
                                   TrackingImagePool& pool, const TrackingSet& set,
                                   const TrackingEnvironment& env)
{
    return files.Run([&set, &env, imageName, spare = pool.Take()]() mutable {
        return LoadForTracking(imageName, std::move(spare), set, env);
    });
}

// The file an image's earlier points are read from.
std::string EarlierResultPath(const std::string& imageName, const TrackingSet& set)
{
    if (set.fromOtherSet && set.searchCenterAt == 1 && !set.pointsEdited)
        return OtherSetResultPath(set.testFolder, imageName, set.otherSetName, set);
    return TrackingResultPath(set, imageName);
}

void LoadStructure(const std::string& imageName, objectdata& structure, std::string& resultPath,
                   const TrackingSet& set)
{
    resultPath = TrackingResultPath(set, imageName);
    structure.Clear();
    structure.LoadFromFile(EarlierResultPath(imageName, set));
}

// One loaded image with its tracking view, structure and result file. The
// image it lets go of goes back to the pool.
struct Frame
{
    explicit Frame(TrackingImagePool& pool) : pool(pool) {}
    ~Frame() { pool.Give(std::move(image)); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    TrackingImagePool& pool;
    std::unique_ptr<orbisk::Image> image;
    TrackingImage view;
    objectdata structure;
    std::string resultPath;

    bool Take(LoadedImage loaded, const std::string& name, const TrackingSet& set,
              const TrackingEnvironment& env)
    {
        if (!loaded.image) {
            Tell(env, orbisk::FormatC("Cannot load image: %s", Join(set.imageDir, name).c_str()));
            return false;
        }
        pool.Give(std::exchange(image, std::move(loaded.image)));
        view = std::move(loaded.view);
        LoadStructure(name, structure, resultPath, set);
        return true;
    }

    bool Prepare(const std::string& name, const TrackingSet& set, const TrackingEnvironment& env)
    {
        return Take(LoadForTracking(name, pool.Take(), set, env), name, set, env);
    }
};

// Writes a frame's result file on the run's file thread while the next image
// is tracked: creating a file costs a few hundredths of an image's
// coarse-to-fine search on one thread, time in which the search threads of a
// run on several would wait. The run leaves the frame's structure as it is
// until the write is finished: before the next write begins, or at the
// latest when the writer goes. A write that failed is repeated on the run's
// own thread, which tells the user when it fails again.
class ResultWriter
{
public:
    explicit ResultWriter(orbisk::JobThread& files, const TrackingEnvironment& env)
        : m_Files(files), m_Env(env)
    {
    }
    ~ResultWriter() { Finish(); }
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;

    void Write(const Frame& frame)
    {
        Finish();
        m_Frame = &frame;
        m_Written = m_Files.Run([&frame] { return frame.structure.SaveToFile(frame.resultPath, nullptr); });
    }

    // Waits for the last write.
    void Finish()
    {
        if (m_Written.valid() && !m_Written.get())
            m_Frame->structure.SaveToFile(m_Frame->resultPath, m_Env.ui);
    }

    // Waits for the last write when it goes to `path`: an image named twice
    // in a set (or two sharing a name up to the extension) reads back what
    // the run wrote for the first.
    void FinishWritingTo(const std::string& path)
    {
        if (m_Written.valid() && m_Frame->resultPath == path)
            Finish();
    }

private:
    orbisk::JobThread& m_Files;
    const TrackingEnvironment& m_Env;
    const Frame* m_Frame = nullptr;
    std::future<bool> m_Written;
};

// The set's stretch of target k when it deforms its templates, else none.
std::pair<double, double> ExpectedStretch(const TrackingSet& set, size_t k)
{
    orbisk::CSearchParam param;
    ApplyDeformation(param, set, k);
    return {param.transform(0, 0), param.transform(1, 1)};
}

int TrackWithPointMode(const TrackingEnvironment& env, const std::vector<uint32_t>& ids, const Frame& ref,
                       Frame& cur, const objectdata& previous, const TrackingSet& set, size_t k)
{
    const auto [stretchX, stretchY] = ExpectedStretch(set, k);
    const PointModeStep step{
        ids,
        *ref.image,
        *cur.image,
        ref.structure,
        cur.structure,
        previous,
        set.searchCenterAt,
        env.progress,
        env.ui,
        env.caption,
        {(set.templateX - 1) / 2, (set.templateY - 1) / 2, (set.searchX - 1) / 2, (set.searchY - 1) / 2},
        set.useDeformableTemplates,
        stretchX,
        stretchY};
    // An image that could not be tracked ends the run: its partial result is
    // not saved, and the reason is not repeated for every image after it.
    return env.pointMode(step) == 1 ? 1 : -1;
}

} // namespace

std::string ProgressPercentText(int count, int total)
{
    const double percent = total > 0 ? std::floor(count * 100.0 / total) : 0.0;
    return orbisk::FormatC("%.0f %%", percent);
}

std::string FormatElapsedTime(int64_t seconds)
{
    const int64_t inDay = ((seconds % 86400) + 86400) % 86400;
    return orbisk::FormatC("%02d:%02d:%02d", static_cast<int>(inDay / 3600),
                           static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
}

std::string TrackingSetFolder(const TrackingSet& set)
{
    return (fs::path(set.testFolder) / set.trackingFolder / set.name).string();
}

std::string TrackingResultPath(const TrackingSet& set, const std::string& imageName)
{
    return Join(TrackingSetFolder(set), Stem(imageName) + ".O");
}

std::string OtherSetResultPath(const std::string& testFolder, const std::string& imageName,
                               const std::string& otherSetName, const TrackingSet& set)
{
    return (fs::path(testFolder) / set.trackingFolder / otherSetName / (Stem(imageName) + ".O")).string();
}

double ImageTimeFromName(const std::string& imageName)
{
    const size_t last = imageName.rfind('.');
    size_t start = 0;
    size_t dot = imageName.size();
    for (int found = 0; found < 3; ++found) {
        dot = dot == 0 ? std::string::npos : imageName.rfind('.', dot - 1);
        if (dot == std::string::npos)
            break;
        if (found == 2)
            start = dot + 1;
    }
    const size_t end = (last == std::string::npos || last < start) ? imageName.size() : last;
    return orbisk::LeadingDouble(imageName.substr(start, end - start));
}

void LoadImageTrackingResult(const std::string& imageName, std::string& resultPath, objectdata& structure,
                             double& time, const TrackingSet& set)
{
    resultPath = TrackingResultPath(set, imageName);
    structure.Clear();
    structure.LoadFromFile(resultPath);
    time = ImageTimeFromName(imageName);
}

int RunTrackingSet(bool selectedOnly, TrackingSet& set, const TrackingEnvironment& env)
{
    if (CheckTrackingSet(false, set, env.ui, env.caption) < 0)
        return -1;
    std::error_code error;
    fs::create_directories(TrackingSetFolder(set), error);
    const std::string setFolder = TrackingSetFolder(set);
    TrackingSetFileWrite(Join(setFolder, set.name + ".trk"), set);
    const std::string csvPath = Join(setFolder, set.name + ".csv");
    if (set.includeRotation)
        orbisk::AppendTextLine(csvPath, "File,Group,Angle,Angle Incr,ShiftX,ShiftY,ShiftX Incr,ShiftY Incr",
                               true);

    const std::vector<uint32_t> ids = PointIds(selectedOnly, *set.structure);
    set.structure->LoadFromFile(TrackingResultPath(set, set.sourceImage));
    orbisk::CSearchParam param = MakeRunSearchParam(set);
    const TrackingOptions options = MakeOptions(set);

    // Reference, previous and current images with their structures.
    TrackingImagePool runPool;
    TrackingImagePool& pool = env.imagePool ? *env.imagePool : runPool;
    auto reference = std::make_unique<Frame>(pool);
    auto previous = std::make_unique<Frame>(pool);
    auto current = std::make_unique<Frame>(pool);
    if (!reference->Prepare(set.sourceImage, set, env) || !previous->Prepare(set.targetImages[0], set, env))
        return -1;

    const int total = static_cast<int>(ids.size() * set.targetImages.size()) /
                      (set.includeRotation ? set.rigidGroupSize : 1);
    if (env.progress)
        env.progress->Start(total);

    auto track = [&](Frame& ref, Frame& cur, const objectdata& prev, size_t k) {
        ApplyDeformation(param, set, k);
        TrackingStep step{ids,  ref.view, cur.view, ref.structure,      cur.structure,
                          prev, param,    options,  set.searchCenterAt, env.progress,
                          set};
        if (!set.includeRotation && env.pointMode)
            return TrackWithPointMode(env, ids, ref, cur, prev, set, k);
        if (!set.includeRotation)
            return TrackPoints(step);
        if (set.trackGroupPointsIndependently)
            return TrackGroupPointsIndependently(step);
        return TrackRigidGroups(step, set.degreeRange, set.angleIncrement, csvPath, set.targetImages[k]);
    };

    const size_t count = set.targetImages.size();
    orbisk::JobThread files;
    ResultWriter writer(files, env);
    std::future<LoadedImage> next;
    if (count > 1)
        next = LoadAhead(files, set.targetImages[1], pool, set, env);

    // Target 0 against the source; the source is also its previous structure.
    if (track(*reference, *previous, reference->structure, 0) < 0)
        return -1;
    writer.Write(*previous);

    for (size_t k = 1; k < count; ++k) {
        writer.FinishWritingTo(EarlierResultPath(set.targetImages[k], set));
        if (!current->Take(next.get(), set.targetImages[k], set, env))
            return -1;
        // This target becomes the reference of the following ones: the next
        // image is loaded after it, one load at a time.
        const bool newReference =
            set.templateFrom == 2 && set.hybridEvery > 0 && k % static_cast<size_t>(set.hybridEvery) == 0;
        if (k + 1 < count && !newReference)
            next = LoadAhead(files, set.targetImages[k + 1], pool, set, env);
        Frame& ref = set.templateFrom == 1 ? *previous : *reference;
        if (track(ref, *current, previous->structure, k) < 0)
            return -1;
        writer.Write(*current);
        if (newReference) {
            // Its points are read back from the file just written.
            writer.Finish();
            if (!reference->Prepare(set.targetImages[k], set, env))
                return -1;
            if (k + 1 < count)
                next = LoadAhead(files, set.targetImages[k + 1], pool, set, env);
        }
        std::swap(previous, current);
    }
    return 1;
}

int TrackingTemplatePreview(bool selectedOnly, TrackingSet& set, std::vector<orbisk::PointList2>& outlines,
                            bool check, const TrackingEnvironment& env)
{
    if (check && CheckTrackingSet(false, set, env.ui, env.caption) < 0)
        return -1;
    outlines.clear();
    if (!set.structure)
        return 1;
    const objectdata& structure = *set.structure;
    const std::vector<uint32_t> ids = PointIds(selectedOnly, structure);
    orbisk::CSearchParam param = MakeRunSearchParam(set);
    ApplyDeformation(param, set, 0);
    auto corners = [&outlines](const orbisk::CTemplate& t) {
        const auto c = t.GetCorners();
        outlines.push_back({c.begin(), c.end()});
    };
    if (!set.includeRotation) {
        for (uint32_t id : ids) {
            if (const ZPoint* p = structure.FindPoint(id)) {
                param.templ.centre = {p->m_X, p->m_Y};
                corners(param.templ);
            }
        }
        return 1;
    }
    const size_t m = set.rigidGroupSize > 0 ? static_cast<size_t>(set.rigidGroupSize) : 0;
    for (size_t g = 0; m > 0 && (g + 1) * m <= ids.size(); ++g) {
        orbisk::PointList2 group;
        for (size_t j = 0; j < m; ++j) {
            if (const ZPoint* p = structure.FindPoint(ids[g * m + j]))
                group.emplace_back(p->m_X, p->m_Y);
        }
        if (group.size() != m)
            continue;
        if (!set.trackGroupPointsIndependently) {
            orbisk::ExpandPolygon(group, set.expandPixels);
            outlines.push_back(group);
            continue;
        }
        for (size_t j = 0; j < m; ++j) {
            const GroupPointTemplate t =
                MakeGroupPointTemplate(group, j, param.templ.axis1.x(), param.templ.axis2.y(),
                                       set.expandPixels, set.fixedNeighbourOrder);
            orbisk::CTemplate templ;
            templ.centre = group[j] + t.offset;
            templ.axis1 = t.axis1;
            templ.axis2 = t.axis2;
            corners(templ);
        }
    }
    return 1;
}

} // namespace review
