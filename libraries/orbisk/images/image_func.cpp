/*
 * Filters, smooths and resizes whole images through OpenCV, and equalises contrast tile by tile
 * with its own loops. The OpenCV methods share one path: check the arguments, take the image into
 * a cv::Mat with ToMat, compute into a second Mat and store that with CopyFromMat. Arguments are
 * checked before any pixel is touched. The equaliser instead converts the image to 8-bit grey and
 * rewrites its pixels in place.
 */
#include "images/image_func.h"

#include "images/image_loader.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orbisk {

namespace {

// The sums are 64-bit so that x + w cannot overflow. A size of 0 means the full image, so it
// passes only with an offset of 0: at x = 1 a 640-wide image would need 641 columns.
bool RegionInside(const Image& image, int32_t width, int32_t height, int32_t x, int32_t y)
{
    const int64_t w = width == 0 ? image.m_Width : width;
    const int64_t h = height == 0 ? image.m_Height : height;
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= image.m_Width && y + h <= image.m_Height;
}

bool HasPixels(const Image& image)
{
    return image.GetBuffer() != nullptr && image.m_Width > 0 && image.m_Height > 0;
}

} // namespace

bool ImageFunc::MakeKernel(cv::Mat& kernel, double& divisor, int32_t filterType, double strength)
{
    switch (filterType) {
    // The weights sum to k - 8, which is the divisor, so flat areas keep their value. Strength 1
    // gives k = 9 and divisor 1; strength 0 gives 24 and 16, a much milder effect.
    case 0: {
        const double k = (1.0 - strength) * 15.0 + 9.0;
        kernel = (cv::Mat_<double>(3, 3) << -1, -1, -1, -1, k, -1, -1, -1, -1);
        divisor = k - 8.0;
        break;
    }
    // This is twice the source minus the smoothing kernel of type 4: 2 * 179 - 59 = 299 in the
    // centre and the other weights negated. Both kernels sum to 179, so change them together.
    case 1:
        kernel = (cv::Mat_<double>(5, 5) << 0, 0, -1, 0, 0, 0, -8, -21, -8, 0, -1, -21, 299, -21, -1, 0, -8,
                  -21, -8, 0, 0, 0, -1, 0, 0);
        divisor = 179;
        break;
    // The gradient weights sum to 0, so flat areas give 0. This one responds positively where the
    // left side is brighter than the right.
    case 2:
        kernel = (cv::Mat_<double>(3, 3) << 1, 0, -1, 2, 0, -2, 1, 0, -1);
        divisor = 1;
        break;
    case 3:
        kernel = (cv::Mat_<double>(3, 3) << 1, 2, 1, 0, 0, 0, -1, -2, -1);
        divisor = 1;
        break;
    case 4:
        kernel = (cv::Mat_<double>(5, 5) << 0, 0, 1, 0, 0, 0, 8, 21, 8, 0, 1, 21, 59, 21, 1, 0, 8, 21, 8, 0,
                  0, 0, 1, 0, 0);
        divisor = 179;
        break;
    default:
        return false;
    }
    if (divisor != 1.0)
        kernel /= divisor;
    return true;
}

int32_t ImageFunc::FilterRegion(Image& image, int32_t filterType, double strength, int32_t width,
                                int32_t height, int32_t x, int32_t y)
{
    cv::Mat kernel;
    double divisor = 1;
    if (!RegionInside(image, width, height, x, y) || !MakeKernel(kernel, divisor, filterType, strength))
        return -1;
    // An empty image counts as done, but only after the checks, so an unknown type still gives -1.
    if (!HasPixels(image))
        return 0;
    cv::Mat source;
    image.ToMat(source);
    cv::Mat filtered;
    // Depth -1 keeps the source's depth, so in unsigned images negative gradients are cut to 0.
    // The border is mirrored without repeating the edge pixel, which keeps the size.
    cv::filter2D(source, filtered, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
    image.CopyFromMat(filtered);
    return 0;
}

int32_t ImageFunc::MedianBlurRegion(Image& image, int32_t aperture, int32_t width, int32_t height, int32_t x,
                                    int32_t y)
{
    if (!RegionInside(image, width, height, x, y) || aperture < 3 || aperture % 2 == 0)
        return -1;
    // OpenCV throws for larger apertures at other depths; this turns that into a return value.
    if (image.m_BitsPerSample != 8 && aperture > 5)
        return -1;
    if (!HasPixels(image))
        return 1;
    cv::Mat source;
    image.ToMat(source);
    cv::Mat blurred;
    cv::medianBlur(source, blurred, aperture);
    image.CopyFromMat(blurred);
    return 1;
}

int32_t ImageFunc::ResizeImage(Image& image, double xFactor, double yFactor)
{
    // OpenCV sizes the result by rounding, not truncating: check that size.
    const double newWidth = std::nearbyint(image.m_Width * xFactor);
    const double newHeight = std::nearbyint(image.m_Height * yFactor);
    // The negated comparisons also reject NaN, which a plain "less than 1" would let through.
    if (!HasPixels(image) || !(newWidth >= 1) || !(newHeight >= 1) || newWidth > INT32_MAX ||
        newHeight > INT32_MAX)
        return -1;
    cv::Mat source;
    image.ToMat(source);
    cv::Mat resized;
    cv::resize(source, resized, cv::Size(0, 0), xFactor, yFactor, cv::INTER_LINEAR);
    // The result has its own Mat by now, so the old pixels may go. The size comes from that Mat to
    // match it exactly.
    image.Reallocate(static_cast<uint32_t>(resized.cols), static_cast<uint32_t>(resized.rows));
    return image.CopyFromMat(resized) ? 1 : -1;
}

int32_t ImageFunc::EqualizeHistogramTiles(std::unique_ptr<Image>& image, int32_t strength, int32_t scale,
                                          int32_t tileWidth, int32_t tileHeight)
{
    if (!image || CImageLoader::ConvertToMono8(image) != CImageLoader::kOk || !HasPixels(*image))
        return 0;
    if (tileWidth < 1 || tileHeight < 1)
        return 0;
    // Taken after the conversion, which receives the owning pointer and may replace the image.
    Image& img = *image;
    const uint32_t tw = static_cast<uint32_t>(tileWidth);
    const uint32_t th = static_cast<uint32_t>(tileHeight);
    // Whole tiles only: 650 columns in tiles of 64 make 10 tiles, and the last 10 columns stay
    // unmapped.
    const uint32_t tx = img.m_Width / tw;
    const uint32_t ty = img.m_Height / th;
    if (tx == 0 || ty == 0)
        return 0;
    const uint32_t s = static_cast<uint32_t>(std::clamp(strength, 0, 255));
    const uint32_t out = static_cast<uint32_t>(scale);
    const size_t width = img.m_Width;
    uint8_t* pixels = img.GetBuffer();

    // One histogram, then one mapping, of 256 entries per tile.
    std::vector<uint32_t> histograms(static_cast<size_t>(tx) * ty * 256, 0);
    std::vector<uint32_t> maps(histograms.size(), 0);
    auto tileBase = [tx](uint32_t i, uint32_t j) { return (static_cast<size_t>(j) * tx + i) * 256; };
    for (uint32_t row = 0; row < ty * th; ++row) {
        const uint8_t* line = pixels + row * width;
        for (uint32_t col = 0; col < tx * tw; ++col)
            ++histograms[tileBase(col / tw, row / th) + line[col]];
    }
    const uint32_t area = tw * th;
    for (size_t tile = 0; tile < static_cast<size_t>(tx) * ty; ++tile) {
        uint32_t cumulative = 0;
        for (uint32_t v = 0; v < 256; ++v) {
            cumulative += histograms[tile * 256 + v];
            // With scale 255, a tile of 4096 pixels and 1024 of them at or below v, m is 63.
            // Strength 128 then blends v = 100 to (128 * 63 + 127 * 100) / 255 = 81; strength 0
            // keeps v.
            const uint32_t m = static_cast<uint32_t>(uint64_t{out} * cumulative / area);
            maps[tile * 256 + v] = static_cast<uint32_t>((uint64_t{s} * m + uint64_t{255 - s} * v) / 255);
        }
    }

    // Bands between neighbouring tile centres; the first and last half tiles
    // take their one tile row or column alone.
    struct Band
    {
        uint32_t start;
        uint32_t length;
        uint32_t first; // tile index at the band's start
        uint32_t last;  // tile index at the band's end
    };
    // Three tiles of 64 give bands starting at 0, 32, 96 and 160 with lengths 32, 64, 64 and 32.
    // Needs at least one tile, as tiles - 1 would wrap.
    auto bands = [](uint32_t tiles, uint32_t size) {
        std::vector<Band> result;
        result.push_back({0, size / 2, 0, 0});
        for (uint32_t t = 0; t + 1 < tiles; ++t)
            result.push_back({size / 2 + t * size, size, t, t + 1});
        result.push_back({size / 2 + (tiles - 1) * size, size / 2, tiles - 1, tiles - 1});
        return result;
    };
    const std::vector<Band> rowBands = bands(ty, th);
    const std::vector<Band> columnBands = bands(tx, tw);
    for (const Band& rb : rowBands) {
        const uint64_t h = rb.length;
        for (const Band& cb : columnBands) {
            const uint64_t w = cb.length;
            if (w == 0 || h == 0)
                continue;
            const uint32_t* tl = &maps[tileBase(cb.first, rb.first)];
            const uint32_t* tr = &maps[tileBase(cb.last, rb.first)];
            const uint32_t* bl = &maps[tileBase(cb.first, rb.last)];
            const uint32_t* br = &maps[tileBase(cb.last, rb.last)];
            for (uint64_t r = 0; r < h; ++r) {
                uint8_t* line = pixels + (rb.start + r) * width + cb.start;
                for (uint64_t k = 0; k < w; ++k) {
                    const uint8_t v = line[k];
                    if (v == 0)
                        continue;
                    // The four weights sum to w * h. With w = h = 64, k = 16 and r = 0, mappings
                    // of 100 and 140 give 110.
                    const uint64_t sum =
                        tl[v] * (w - k) * (h - r) + tr[v] * k * (h - r) + bl[v] * (w - k) * r + br[v] * k * r;
                    line[k] = static_cast<uint8_t>(sum / (w * h));
                }
            }
        }
    }
    return 0;
}

} // namespace orbisk
