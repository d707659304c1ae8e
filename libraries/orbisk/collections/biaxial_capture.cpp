// Image capture of the biaxial run: requests at the samples where an image is
// due, frames taken from the camera's ring by time, saved on the run's savers.
#include "collections/collect_veltrane_biaxial.h"

#include "collections/tick_workers.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/output_file.h"

#include <array>
#include <cmath>

namespace orbisk {

namespace {

// The fixed delay between a sample and the frame that shows it.
constexpr int64_t kFrameDelayMs = 67;
// How long a frame still to come is waited for: a loaded camera thread grabs late.
constexpr int64_t kFrameWaitMs = 1000;
// Images saved and logged together in one pass of the capture worker.
constexpr size_t kImagesPerPass = 10;

std::string SixDigits(int64_t value)
{
    // At least six digits; longer tests get more rather than a cut name.
    return FormatC("%06lld", static_cast<long long>(value));
}

} // namespace

std::filesystem::path BiaxialRunContext::ImageFileNameWithMs(double ms) const
{
    const auto m = static_cast<int64_t>(std::floor(ms + 0.5));
    std::filesystem::path name = imagePathPrefix;
    name += "." + SixDigits(m / 1000) + "." + FormatC("%03d", static_cast<int>(m % 1000));
    return name;
}

std::filesystem::path BiaxialRunContext::ImageFileName(double ms) const
{
    if (imageNameUnit == 0)
        return ImageFileNameWithMs(ms);
    double v = ms / 1000;
    if (imageNameUnit == 1)
        v /= 60;
    else if (imageNameUnit == 3)
        v *= 1000;
    else if (imageNameUnit == 4)
        v *= 10;
    std::filesystem::path name = imagePathPrefix;
    name += "." + SixDigits(static_cast<int64_t>(std::floor(v + 0.5)));
    return name;
}

bool CollectVeltraneBiaxial::GetSpecimenSizeUm(double& sizeX, double& sizeY) const
{
    sizeX = m_LiveSizeX.load();
    sizeY = m_LiveSizeY.load();
    if (sizeX < 0 || sizeY < 0) {
        sizeX = m_Parameters.m_SampleSizeX_um;
        sizeY = m_Parameters.m_SampleSizeY_um;
    }
    return true;
}

int32_t CollectVeltraneBiaxial::ScheduleImageCaptures(int64_t lag, size_t limit)
{
    if (!m_Camera)
        return -1;
    BiaxialRunContext& context = *m_RunContext;
    const int64_t stop = static_cast<int64_t>(context.GetSample(context.ringIndex - 1).sampleIndex) - lag;
    size_t queued = 0;
    context.newestScheduledSample = -1;
    {
        std::lock_guard<std::mutex> lock(context.captureMutex);
        queued = context.captureQueue.size();
    }
    // Sample indices serve as ring positions: the controller delivers every sample.
    for (int64_t i = context.imageScanIndex; i < stop && queued < limit; ++i) {
        const ControllerSample s = context.GetSample(static_cast<int32_t>(i % kSampleRingSize));
        const ControllerSample p = context.GetSample(static_cast<int32_t>((i - 1) % kSampleRingSize));
        context.imageScanIndex = static_cast<int32_t>(i + 1);
        if (s.sampleIndex < 0 || !IsRowDue(s, p, context.nextImageIndex, 1))
            continue;
        std::lock_guard<std::mutex> lock(context.captureMutex);
        context.captureQueue.push_back(s.sampleIndex);
        context.newestScheduledSample = s.sampleIndex;
        queued = context.captureQueue.size();
    }
    return static_cast<int32_t>(queued);
}

int64_t CollectVeltraneBiaxial::NewestScheduledCaptureMs() const
{
    const int64_t sample = m_RunContext->newestScheduledSample;
    if (sample < 0)
        return -1;
    // As the request's time is worked out for the image log: in single precision.
    return CheckedInteger<uint32_t>(static_cast<float>(sample) * 1000 / GetSampleRate()).value_or(-1);
}

bool CollectVeltraneBiaxial::SaveImage(std::shared_ptr<const Image> frame, const std::filesystem::path& name)
{
    const std::filesystem::path path = CImageLoader::SaveFileName(name.string(), *frame);
    std::string bytes;
    if (m_ImageLoader.EncodeImage(*frame, m_ImageSaveQuality, true, bytes) != CImageLoader::kOk) {
        MessageLog::GetInstance()->Printf("The image %s could not be encoded.\n", path.filename().c_str());
        return false;
    }
    int error = 0;
    // Whole or not at all: a full disk leaves no partial image behind.
    if (WriteWholeFile(path, bytes, m_FileWrite, &error))
        return true;
    ReportOutputFailure(path.filename().string(), error);
    return false;
}

void CollectVeltraneBiaxial::CaptureImages()
{
    if (!m_Camera)
        return;
    BiaxialRunContext& context = *m_RunContext;
    const int rate = GetSampleRate();
    const double fps = m_Camera->GetFrameRate();
    const int64_t period =
        CheckedInteger<int64_t>(1000.0 / (fps > 0.0 ? fps : 15.0), Rounding::Up).value_or(67);
    {
        std::lock_guard<std::mutex> lock(context.captureMutex);
        if (context.captureQueue.size() > 10)
            MessageLog::GetInstance()->Write("capture error buffer size exceeded\n");
    }
    // The images of this pass in request order, and whether each was saved:
    // the capture log lists an image only once its file is whole.
    std::vector<CaptureRecord> taken;
    std::array<bool, kImagesPerPass> saved{};
    std::array<TickWorker, TickWorkers::kImageSavers>& savers = m_TickWorkers->savers;
    size_t busySavers = 0; // the savers handed an image in this pass
    const auto joinSavers = [&] {
        for (size_t i = 0; i < busySavers; ++i)
            savers[i].Join();
        busySavers = 0;
        std::vector<CaptureRecord> logged;
        for (size_t i = 0; i < taken.size(); ++i)
            if (saved[i])
                logged.push_back(taken[i]);
        {
            std::lock_guard<std::mutex> lock(context.captureMutex);
            context.captures.insert(context.captures.end(), logged.begin(), logged.end());
        }
        AppendCaptureLog(logged);
        taken.clear();
    };
    for (;;) {
        int64_t q = 0;
        size_t remaining = 0;
        {
            std::lock_guard<std::mutex> lock(context.captureMutex);
            if (context.captureQueue.empty())
                break;
            q = context.captureQueue.front();
            remaining = context.captureQueue.size();
        }
        const auto t =
            static_cast<int64_t>(std::floor(static_cast<double>(q - m_SampleIndexBase) * 1000 / rate + 0.5));
        std::shared_ptr<const Image> frame;
        int64_t stamp = 0;
        const int64_t target = m_TestStartClock + t + context.latencyMs + kFrameDelayMs;
        const int32_t rc = m_Camera->GetBufferedImage(target, frame, stamp);
        bool got = rc >= 0 && frame;
        // Only a frame from the sample's own time is its image: a frame still
        // to come is waited for; one that will not come is a miss, not a
        // stand-in saved under the sample's name.
        if (got && std::llabs(stamp - target) > period) {
            if (stamp < target && m_Clock.NowMs() < target + kFrameWaitMs) {
                joinSavers();
                return;
            }
            ++context.missedImages;
            MessageLog::GetInstance()->Printf(
                "Image at %lld ms missed: the nearest frame is %lld ms from it.\n", static_cast<long long>(t),
                static_cast<long long>(stamp - target));
            got = false;
        }
        if (got && taken.size() == kImagesPerPass)
            break; // the rest wait for the next pass
        // Once a file could not be written no more are tried: the test stops.
        if (got && !m_WriteFailed) {
            const auto imageMs = static_cast<int32_t>(stamp - m_TestStartClock - kFrameDelayMs);
            ControllerSample& sample = context.samples[static_cast<size_t>(q % kSampleRingSize)];
            sample.marker1 = imageMs;
            sample.marker2 = static_cast<int32_t>(t);
            const std::filesystem::path name = context.ImageFileName(static_cast<double>(t));
            bool* result = &saved[taken.size()];
            *result = false;
            taken.push_back({static_cast<int32_t>(t), imageMs});
            // The last request of the queue is saved here; so is one no saver can take.
            if (remaining > 1 && busySavers < savers.size() &&
                savers[busySavers].Start([this, frame, name, result] { *result = SaveImage(frame, name); }))
                ++busySavers;
            else
                *result = SaveImage(frame, name);
        } else if (rc == Camera::kNotYetCaptured) {
            if (++context.missedFrames < 5) {
                joinSavers();
                return;
            }
            // Given up on: counted and logged as every other missed image.
            ++context.missedImages;
            MessageLog::GetInstance()->Printf("Image at %lld ms missed: the camera has delivered no frame.\n",
                                              static_cast<long long>(t));
        } else if (rc == Camera::kNotStreaming) {
            MessageLog::GetInstance()->Write("No Camera -- missed capture\n");
        }
        std::lock_guard<std::mutex> lock(context.captureMutex);
        context.captureQueue.erase(context.captureQueue.begin());
    }
    joinSavers();
    context.missedFrames = 0;
}

} // namespace orbisk
