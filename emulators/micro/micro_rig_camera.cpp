/*
 * Draws frames of the beam's tip from the rig model instead of reading hardware. CreateImage makes
 * a frame of the one format that Capture accepts; Capture asks the rig for the tip's position,
 * adds the view's shift and fills the frame pixel by pixel through Intensity. The hide and shift
 * controls are atomics that Capture reads, so they may change while frames are being taken.
 */
#include "emulators/micro/micro_rig_camera.h"

#include "emulators/micro/micro_rig_model.h"
#include "images/image_mono.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

namespace emulators {

namespace {

// The tip's extent around its centre (pixels) and its fade at the rim.
constexpr double kHalfWidth = 24.0;
constexpr double kHalfHeight = 40.0;

// A squared cosine, 1 at the centre and 0 from `half` on: with half 24, u = 12 gives 0.5. It
// reaches zero smoothly, so the blob has no hard edge.
double Window(double u, double half)
{
    const double r = std::fabs(u) / half;
    if (r >= 1.0)
        return 0.0;
    const double c = std::cos(r * 1.5707963267948966);
    return c * c;
}

} // namespace

MicroRigCamera::MicroRigCamera(const MicroRigModel& rig)
    : Camera(orbisk::CAMERA_VIRTUAL, 10.0, 20.0, 0.0, 1.0), m_Rig(rig)
{
}

MicroRigCamera::~MicroRigCamera()
{
    // Grabbing ends here, while the members and overrides that Capture uses still exist; in the
    // base destructor they would be gone.
    StopGrabbing();
}

void MicroRigCamera::ReadSettings(std::istream& /*in*/, int32_t id, std::string& key)
{
    m_Id = id;
    key.clear();
}

void MicroRigCamera::WriteSettings(std::ostream& out)
{
    out << m_Id << "\tMicroRigCamera\n";
}

int32_t MicroRigCamera::Initialize()
{
    m_Streaming = true;
    return 1;
}

int32_t MicroRigCamera::CreateImage(std::unique_ptr<orbisk::Image>& slot, int32_t /*index*/)
{
    auto frame = std::make_unique<orbisk::ImageMono8>();
    frame->m_FileFormat = orbisk::FILE_FORMAT_TIFF;
    frame->m_SignificantBits = 8;
    frame->m_Info.m_Camera = orbisk::CAMERA_VIRTUAL;
    frame->m_Info.m_XScale = 1000.0f;
    frame->m_Info.m_YScale = 1000.0f;
    frame->Allocate(kWidth, kHeight);
    frame->UpdateDistortion();
    slot = std::move(frame);
    return 1;
}

double MicroRigCamera::Intensity(double x, double y, double tipX, double tipY)
{
    const double u = x - tipX;
    const double v = y - tipY;
    const double weight = Window(u, kHalfWidth) * Window(v, kHalfHeight);
    if (weight == 0.0)
        return kBackground;
    // A smooth texture: bilinear sampling of it stays true to a fraction of a pixel.
    const double texture = 110.0 + 45.0 * std::sin(0.31 * u + 0.17 * v) +
                           35.0 * std::sin(0.23 * u - 0.37 * v + 1.0) +
                           20.0 * std::cos(0.11 * u + 0.29 * v + 2.0);
    // The weight blends texture into background. At the centre it is 1 and the texture is 110 + 35
    // sin 1 + 20 cos 2, about 131, against a background of 200.
    return kBackground + (texture - kBackground) * weight;
}

void MicroRigCamera::ShiftView(double dx, double dy)
{
    // The shift replaces the one before it and does not add to it; (0, 0) puts the view back.
    m_ShiftX = dx;
    m_ShiftY = dy;
}

int32_t MicroRigCamera::Capture(orbisk::Image& target)
{
    if (target.m_PixelType != orbisk::IMAGE_MONO8 || target.m_Width != kWidth || target.m_Height != kHeight ||
        target.GetBuffer() == nullptr)
        return -1;
    uint8_t* pixels = target.GetBuffer();
    std::memset(pixels, kBackground, target.ByteSize());
    if (m_TipHidden)
        return 1;
    const double tipX = m_Rig.TipPixelX() + m_ShiftX;
    const double tipY = m_Rig.TipPixelY() + m_ShiftY;
    // Only the blob's box is drawn, cut to the frame: a tip at (320, 160) covers x 296 to 344 and
    // y 120 to 200. For a tip far outside, the first bound passes the last and nothing is drawn.
    const int left = std::max(0, static_cast<int>(std::floor(tipX - kHalfWidth)));
    const int right = std::min(kWidth - 1, static_cast<int>(std::ceil(tipX + kHalfWidth)));
    const int top = std::max(0, static_cast<int>(std::floor(tipY - kHalfHeight)));
    const int bottom = std::min(kHeight - 1, static_cast<int>(std::ceil(tipY + kHalfHeight)));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            pixels[static_cast<size_t>(y) * kWidth + x] =
                static_cast<uint8_t>(std::clamp(std::lround(Intensity(x, y, tipX, tipY)), 0L, 255L));
    return 1;
}

} // namespace emulators
