/*
 * Creates, copies and converts images in memory, handing each result over through the caller's
 * unique_ptr. CreateImage picks the concrete class, and the other functions build on it: they set
 * the description and size, refresh the mapping, allocate, and then fill or copy pixels. The
 * copies accept a source without a buffer and return an equally pixel-less image with kOk. The
 * conversions build the new image beside the old one and swap it in last, so a failure leaves the
 * holder as it was.
 */
#include "images/image_loader.h"

#include "images/image_mono.h"
#include "images/image_rgb8.h"

#include <cstring>

namespace orbisk {

namespace {

// What a derived image takes over from its source besides the pixels.
void CopyDescription(Image& to, const Image& from)
{
    // Size and pixel type are not taken over: the type is fixed by the class created, and each
    // caller sets a size of its own.
    to.m_FileFormat = from.m_FileFormat;
    to.m_SignificantBits = from.m_SignificantBits;
    to.m_BitsPerSample = from.m_BitsPerSample;
    to.m_Info = from.m_Info;
    // The channel order flag exists in the colour class alone. It must travel with the pixels,
    // since these are copied as they lie and a lost flag would exchange red and blue when the copy
    // is saved.
    auto* toColour = dynamic_cast<ImageRGB8*>(&to);
    auto* fromColour = dynamic_cast<const ImageRGB8*>(&from);
    if (toColour != nullptr && fromColour != nullptr)
        toColour->m_BGR = fromColour->m_BGR;
}

// Pixel (x, y) of `from` into (toX, toY) of `to`, channel by channel for colour.
void CopyPixel(Image& to, int32_t toX, int32_t toY, const Image& from, int32_t x, int32_t y)
{
    // The branch looks at `from` alone, so both images must have the same pixel type.
    if (from.m_PixelType == IMAGE_RGB8) {
        for (int32_t k = 0; k < 3; ++k)
            to.SetChannel(toX, toY, k, from.GetChannel(x, y, k));
    } else {
        to.SetValue(toX, toY, from.GetValue(x, y));
    }
}

// Calls `visit` (x, y) for every pixel of `image`, row by row.
template <class Visit> void ForEachPixel(const Image& image, Visit&& visit)
{
    for (uint32_t y = 0; y < image.m_Height; ++y) {
        for (uint32_t x = 0; x < image.m_Width; ++x)
            visit(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
}

} // namespace

// The keys are upper case because GetFileFormat raises the extension before it looks it up.
CImageLoader::CImageLoader()
    : m_Extensions{{"TIF", FILE_FORMAT_TIFF},  {"TIFF", FILE_FORMAT_TIFF}, {"JPG", FILE_FORMAT_JPEG},
                   {"JPEG", FILE_FORMAT_JPEG}, {"PNG", FILE_FORMAT_PNG},   {"BMP", FILE_FORMAT_BMP}}
{
}

// Returns 1 for known and unknown types alike, the same number as kNoMemory, so callers test the
// holder for null instead of the result. IMAGE_RGB16 has no class and ends up as null too.
int32_t CImageLoader::CreateImage(std::unique_ptr<Image>& image, int32_t pixelType)
{
    image.reset();
    switch (pixelType) {
    case IMAGE_MONO8:
        image = std::make_unique<ImageMono8>();
        break;
    case IMAGE_MONO16:
        image = std::make_unique<ImageMono16>();
        break;
    case IMAGE_RGB8:
        image = std::make_unique<ImageRGB8>();
        break;
    default:
        break;
    }
    return 1;
}

int32_t CImageLoader::CreateFilledImage(std::unique_ptr<Image>& image, int32_t pixelType, int32_t fileFormat,
                                        uint32_t width, uint32_t height, int32_t fill)
{
    // An unknown pixel type is reported as kNoMemory as well. If the allocation fails, the holder
    // keeps the new image without pixels.
    CreateImage(image, pixelType);
    if (!image)
        return kNoMemory;
    image->m_FileFormat = fileFormat;
    if (!image->Allocate(width, height))
        return kNoMemory;
    image->Fill(fill);
    return kOk;
}

int32_t CImageLoader::CreateFilledScaledImage(std::unique_ptr<Image>& image, int32_t pixelType,
                                              int32_t fileFormat, uint32_t width, uint32_t height,
                                              double xScale, double yScale, int32_t fill)
{
    CreateImage(image, pixelType);
    if (!image)
        return kNoMemory;
    image->m_FileFormat = fileFormat;
    if (!image->Allocate(width, height))
        return kNoMemory;
    // The scales must be in the record before UpdateDistortion builds the mapping from them.
    image->m_Info.m_XScale = static_cast<float>(xScale);
    image->m_Info.m_YScale = static_cast<float>(yScale);
    image->UpdateDistortion();
    image->Fill(fill);
    return kOk;
}

int32_t CImageLoader::CopyImage(std::unique_ptr<Image>& result, const Image* source)
{
    // The old result is destroyed before the source is read, so `source` must not be the image
    // `result` holds.
    result.reset();
    if (source == nullptr)
        return kOk;
    CreateImage(result, source->m_PixelType);
    if (!result)
        return kNoMemory;
    CopyDescription(*result, *source);
    result->m_Width = source->m_Width;
    result->m_Height = source->m_Height;
    result->UpdateDistortion();
    if (source->GetBuffer() == nullptr)
        return kOk;
    if (!result->Allocate(source->m_Width, source->m_Height))
        return kNoMemory;
    // One block copy is enough because class, sample size, width and height are equal on both
    // sides.
    std::memcpy(result->GetBuffer(), source->GetBuffer(), source->ByteSize());
    return kOk;
}

int32_t CImageLoader::CopyImageRegion(std::unique_ptr<Image>& result, const Image* source, ImageRect* rect)
{
    if (rect == nullptr)
        return CopyImage(result, source);
    result.reset();
    if (source == nullptr)
        return kOk;
    // This changes the caller's rectangle. It has to come before Width and Height, because a
    // negative extent would become a huge number in the unsigned casts.
    rect->Normalize();
    CreateImage(result, source->m_PixelType);
    if (!result)
        return kNoMemory;
    CopyDescription(*result, *source);
    result->m_Width = static_cast<uint32_t>(rect->Width());
    result->m_Height = static_cast<uint32_t>(rect->Height());
    result->UpdateDistortion();
    if (source->GetBuffer() == nullptr)
        return kOk;
    if (!result->Allocate(result->m_Width, result->m_Height))
        return kNoMemory;
    // With left 5 and top 3, result pixel (0, 0) comes from source pixel (5, 3). Nothing is
    // clipped here.
    ForEachPixel(*result, [&](int32_t x, int32_t y) {
        CopyPixel(*result, x, y, *source, x + rect->left, y + rect->top);
    });
    return kOk;
}

int32_t CImageLoader::CopyImageWithBorder(std::unique_ptr<Image>& result, const Image* source,
                                          const ImageRect* margins, int32_t fill)
{
    result.reset();
    if (source == nullptr)
        return kOk;
    const ImageRect m = margins != nullptr ? *margins : ImageRect{};
    CreateImage(result, source->m_PixelType);
    if (!result)
        return kNoMemory;
    CopyDescription(*result, *source);
    // The margins are widths, not edges, so left and right are added: a source 100 wide with left
    // 4 and right 6 gives 110, and its first column lands in column 4.
    result->m_Width = source->m_Width + static_cast<uint32_t>(m.left + m.right);
    result->m_Height = source->m_Height + static_cast<uint32_t>(m.top + m.bottom);
    result->UpdateDistortion();
    if (source->GetBuffer() == nullptr)
        return kOk;
    if (!result->Allocate(result->m_Width, result->m_Height))
        return kNoMemory;
    // The fill covers the whole result first and the source is laid over it, which leaves the fill
    // value in the margins. The other order would wipe out the copy.
    result->Fill(fill);
    ForEachPixel(*source,
                 [&](int32_t x, int32_t y) { CopyPixel(*result, x + m.left, y + m.top, *source, x, y); });
    return kOk;
}

int32_t CImageLoader::ConvertToMono8(std::unique_ptr<Image>& image)
{
    if (!image || image->m_PixelType == IMAGE_MONO8)
        return kOk;
    // This refers to the held image itself and is valid until the move at the end destroys that
    // image.
    const Image& source = *image;
    std::unique_ptr<Image> converted;
    if (CreateFilledScaledImage(converted, IMAGE_MONO8, source.m_FileFormat, source.m_Width, source.m_Height,
                                source.m_Info.m_XScale, source.m_Info.m_YScale, 0) != kOk)
        return kNoMemory;
    // 16-bit values are requested in 8 bits, as they would not fit a target pixel; colour delivers
    // its grey value through GetValue.
    const bool grey16 = source.m_PixelType == IMAGE_MONO16;
    ForEachPixel(source, [&](int32_t x, int32_t y) {
        converted->SetValue(x, y, grey16 ? source.GetValueBits(x, y, 8) : source.GetValue(x, y));
    });
    image = std::move(converted);
    return kOk;
}

int32_t CImageLoader::ConvertToRGB8(std::unique_ptr<Image>& image)
{
    if (!image || image->m_PixelType == IMAGE_RGB8)
        return kOk;
    const Image& source = *image;
    std::unique_ptr<Image> converted;
    // File format and size are taken over here but, unlike in ConvertToMono8, not the scales.
    if (CreateFilledImage(converted, IMAGE_RGB8, source.m_FileFormat, source.m_Width, source.m_Height, 0) !=
        kOk)
        return kNoMemory;
    ForEachPixel(source,
                 [&](int32_t x, int32_t y) { converted->SetValue(x, y, source.GetValueBits(x, y, 8)); });
    image = std::move(converted);
    return kOk;
}

// Comparing with plain letters keeps the result independent of the locale, unlike toupper.
std::string StringToUpper(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

} // namespace orbisk
