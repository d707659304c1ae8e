/*
 * Draws the frames of a simulated camera. Open loads the texture, CreateImage makes frames of the
 * one size and type that Capture accepts, and Capture clears the frame, asks the specimen source
 * for the present size, copies in the scaled texture and draws the grips over its edges. The
 * source pointer is atomic and may change between frames; the texture has no such guard, so Open
 * must not overlap with Capture.
 */
#include "cameras/virtual_camera.h"

#include "images/image_func.h"
#include "images/image_loader.h"
#include "images/image_mono.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/program_folder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

namespace orbisk {

namespace {

// A wild specimen size must not ask for a texture of gigabytes: beyond this
// many frames across, the picture is all texture anyway.
constexpr double kMaxFramesAcross = 8.0;

double Clamped(double factor, uint32_t texturePixels, int32_t framePixels)
{
    // For a texture 1000 pixels wide and a frame of 1280 the limit is 10.24, a picture of 10240
    // pixels. Counting an empty texture as 1 pixel avoids a division by zero.
    const double limit = kMaxFramesAcross * framePixels / std::max<uint32_t>(texturePixels, 1);
    return std::min(factor, limit);
}

// Half the free space, rounded: where a w-wide specimen starts in a W-wide frame.
int32_t CentreOffset(int32_t frame, int32_t specimen)
{
    // Negative when the specimen is larger than the frame: 1280 and 1500 give -110. The floor
    // keeps halves rounding upwards below zero too, where a bare cast would cut towards zero.
    return static_cast<int32_t>(std::floor(static_cast<float>(frame - specimen) * 0.5f + 0.5f));
}

} // namespace

VirtualCamera::VirtualCamera() : Camera(CAMERA_VIRTUAL, 10.0, 20.0, 0.0, 0.0) {}

VirtualCamera::~VirtualCamera()
{
    // The texture is destroyed after this body, so grabbing must have ended by then.
    StopGrabbing();
}

void VirtualCamera::ReadSettings(std::istream& in, int32_t id, std::string& key)
{
    m_Id = id;
    // The id is all this camera keeps in the settings, so reading goes straight on to the next
    // key.
    ReadKey(in, key);
}

void VirtualCamera::WriteSettings(std::ostream& out)
{
    out << FormatInt(m_Id) << "\tVirtualCamera\n";
}

int32_t VirtualCamera::Open()
{
    const std::filesystem::path path = ProgramFolder() / "texture.jpg";
    std::unique_ptr<Image> texture;
    // The conversion runs only after a successful load. If either fails, m_Texture becomes null,
    // even if an earlier Open had loaded one, and Open still returns 1.
    if (CImageLoader().LoadImage(texture, path.string()) != CImageLoader::kOk ||
        CImageLoader::ConvertToMono8(texture) != CImageLoader::kOk) {
        MessageLog::GetInstance()->Write("VirtualCamera: no specimen texture " + path.string() + "\n");
        texture.reset();
    }
    m_Texture = std::move(texture);
    return 1;
}

int32_t VirtualCamera::Initialize()
{
    m_Streaming = true;
    return 1;
}

int32_t VirtualCamera::CreateImage(std::unique_ptr<Image>& slot, int32_t /*index*/)
{
    auto frame = std::make_unique<ImageMono8>();
    frame->m_FileFormat = FILE_FORMAT_TIFF; // lossless, and it carries the acquisition text
    frame->m_SignificantBits = 8;
    frame->m_Info.m_Camera = CAMERA_VIRTUAL;
    frame->m_Info.m_Shutter = 0;
    frame->m_Info.m_Gain = 0;
    frame->m_Info.m_XScale = 1000.0f;
    frame->m_Info.m_YScale = 1000.0f;
    frame->Allocate(kFrameWidth, kFrameHeight);
    frame->UpdateDistortion();
    // The slot is replaced only once the frame is complete.
    slot = std::move(frame);
    return 1;
}

int32_t VirtualCamera::SetGain(int32_t gain)
{
    m_Gain = std::clamp(gain, 0, 100);
    return 1;
}

int32_t VirtualCamera::SetShutter(double milliseconds)
{
    // NaN needs the isfinite test, as it would pass the comparison with 0. A refused value leaves
    // the old shutter in place.
    if (!std::isfinite(milliseconds) || milliseconds < 0.0)
        return -1;
    m_Shutter = milliseconds;
    return 1;
}

// Size in pixels over texture pixels: 7500 µm are 1000 pixels, so a texture of 500 pixels gets the
// factor 2.
double VirtualCamera::SpecimenFactor(double sizeUm, uint32_t texturePixels)
{
    const double factor = sizeUm / kUmPerPixel / texturePixels;
    return factor == 1.0 ? 1.0001 : factor;
}

int32_t VirtualCamera::Capture(Image& target)
{
    // The memset and the row copies below rely on one byte per pixel and on exactly this frame
    // size.
    if (target.m_PixelType != IMAGE_MONO8 || target.m_Width != kFrameWidth ||
        target.m_Height != kFrameHeight || target.GetBuffer() == nullptr)
        return -1;
    std::memset(target.GetBuffer(), kBackground, target.ByteSize());

    // Loaded once, so the null test and the call use the same pointer even if SetSpecimenSource
    // runs in between.
    const SpecimenSizeSource* source = m_Source.load();
    double sizeX = 0;
    double sizeY = 0;
    // Written as !(x > 0) so that NaN is caught along with zero and negative sizes. The frame then
    // stays plain background, without grips, and still counts as captured.
    if (source == nullptr || !source->GetSpecimenSizeUm(sizeX, sizeY) || !(sizeX > 0) || !(sizeY > 0) ||
        !std::isfinite(sizeX) || !std::isfinite(sizeY))
        return 1;

    int32_t w = 0;
    int32_t h = 0;
    if (m_Texture) {
        const double sx = Clamped(SpecimenFactor(sizeX, m_Texture->m_Width), m_Texture->m_Width, kFrameWidth);
        const double sy =
            Clamped(SpecimenFactor(sizeY, m_Texture->m_Height), m_Texture->m_Height, kFrameHeight);
        std::unique_ptr<Image> scaled;
        // ResizeImage changes the image it is given, so each frame scales a fresh copy and the
        // loaded texture stays as it was.
        CImageLoader::CopyImage(scaled, m_Texture.get());
        if (!scaled || ImageFunc().ResizeImage(*scaled, sx, sy) != 1)
            return 1;
        // The size is taken from the resized image, not computed again, so the offsets and row
        // copies match its real rows.
        w = static_cast<int32_t>(scaled->m_Width);
        h = static_cast<int32_t>(scaled->m_Height);
        const int32_t dx = CentreOffset(kFrameWidth, w);
        const int32_t dy = CentreOffset(kFrameHeight, h);
        // The part of the scaled texture that lies inside the frame.
        const int32_t left = std::max(dx, 0);
        // With a scaled width of 1500, dx is -110, left 0 and right 1280: each row copies 1280
        // bytes from texture column 110 on.
        const int32_t right = std::min(dx + w, kFrameWidth);
        const int32_t top = std::max(dy, 0);
        const int32_t bottom = std::min(dy + h, kFrameHeight);
        // Without the test of right against left, a negative width would turn into a huge size_t
        // in the memcpy.
        for (int32_t row = top; right > left && row < bottom; ++row) {
            const uint8_t* from = scaled->GetBuffer() + static_cast<size_t>(row - dy) * w + (left - dx);
            std::memcpy(target.GetBuffer() + static_cast<size_t>(row) * kFrameWidth + left, from,
                        static_cast<size_t>(right - left));
        }
    } else {
        // The limit applies while the value is still a double, because casting one too large for
        // int32_t is undefined.
        w = static_cast<int32_t>(std::min(sizeX / kUmPerPixel, kMaxFramesAcross * kFrameWidth));
        h = static_cast<int32_t>(std::min(sizeY / kUmPerPixel, kMaxFramesAcross * kFrameHeight));
    }
    DrawGrips(target, CentreOffset(kFrameWidth, w), CentreOffset(kFrameHeight, h), w, h);
    return 1;
}

void VirtualCamera::DrawGrips(Image& target, int32_t dx, int32_t dy, int32_t w, int32_t h) const
{
    constexpr int32_t W = kFrameWidth;
    constexpr int32_t H = kFrameHeight;
    // Bands whose start falls outside the frame are skipped; the last two are
    // tested as unsigned numbers, so a negative start is skipped too.
    auto below = [](int32_t start, int32_t limit) { return start >= 0 && start < limit - 30; };

    // Top edges of five bands, each 30 pixels high. For h = 960 and dy = 0 they are 40, 253, 465,
    // 678 and 890, evenly spread.
    const int32_t rows[] = {dy + 40, dy + h / 4 + 13, dy + h / 2 - 15, dy + (3 * h) / 4 - 42, dy + h - 70};
    // The middle band needs no test: the specimen is centred, so the band starts near row 465
    // whatever the height.
    const bool drawRow[] = {rows[0] > 0, rows[1] > 0, true, below(rows[3], H), below(rows[4], H)};
    for (int i = 0; i < 5; ++i) {
        if (!drawRow[i])
            continue;
        const int32_t y = rows[i];
        // Each bar runs from the frame's edge to 30 pixels inside the specimen, and an ellipse
        // centred on its end rounds the tip. The right side mirrors this.
        target.FillRect(0, dx + 30, y, y + 30, kDrawing);
        target.FillEllipse(dx + 15, dx + 45, y, y + 30, kDrawing);
        target.FillRect(dx + w - 30, W - 1, y, y + 30, kDrawing);
        target.FillEllipse(dx + w - 45, dx + w - 15, y, y + 30, kDrawing);
    }

    // The same layout across the width: for w = 1280 and dx = 0 the bands start at 40, 333, 625,
    // 918 and 1210.
    const int32_t columns[] = {dx + 40, dx + w / 4 + 13, dx + w / 2 - 15, dx + (3 * w) / 4 - 42, dx + w - 70};
    const bool drawColumn[] = {columns[0] > 0, columns[1] > 0, true, below(columns[3], W),
                               below(columns[4], W)};
    for (int i = 0; i < 5; ++i) {
        if (!drawColumn[i])
            continue;
        const int32_t x = columns[i];
        // These bars come from the top and bottom edges and reach into the specimen just as far as
        // the side grips.
        target.FillRect(x, x + 30, 0, dy + 30, kDrawing);
        target.FillEllipse(x, x + 30, dy + 15, dy + 45, kDrawing);
        target.FillRect(x, x + 30, dy + h - 30, H - 1, kDrawing);
        target.FillEllipse(x, x + 30, dy + h - 45, dy + h - 15, kDrawing);
    }
}

} // namespace orbisk
