#pragma once

// Synthetic images for the tracking tests and benchmarks (not part of the library).

#include "images/image_mono.h"
#include "tracking/tracking_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace orbisk::testing {

// A smooth speckle field: Gaussian blobs at random places. Rendering it at an
// offset gives an image shifted by an exact fraction of a pixel.
struct SpeckleField
{
    struct Blob
    {
        double x, y, amplitude;
    };
    std::vector<Blob> blobs;
    double sigma = 2.0;

    SpeckleField(int width, int height, int count, unsigned seed, double blobSigma = 2.0) : sigma(blobSigma)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> ux(-10.0, width + 10.0);
        std::uniform_real_distribution<double> uy(-10.0, height + 10.0);
        std::uniform_real_distribution<double> ua(0.3, 1.0);
        for (int i = 0; i < count; ++i)
            blobs.push_back({ux(random), uy(random), ua(random)});
    }

    // The field moved by (dx, dy), or mapped through `deform` about `origin`
    // (a point p of the image shows the field at origin + deform^-1 (p - origin)).
    std::vector<uint8_t> Render(int width, int height, double dx = 0, double dy = 0, double a = 1,
                                double b = 0, double c = 0, double d = 1, double ox = 0, double oy = 0) const
    {
        std::vector<double> sum(static_cast<size_t>(width) * height, 0.0);
        const double reach = 4.0 * sigma;
        for (const Blob& blob : blobs) {
            // Blob centre after the deformation and shift.
            const double bx = a * (blob.x - ox) + b * (blob.y - oy) + ox + dx;
            const double by = c * (blob.x - ox) + d * (blob.y - oy) + oy + dy;
            const int x0 = std::max(0, static_cast<int>(std::floor(bx - reach * 1.25)));
            const int x1 = std::min(width - 1, static_cast<int>(std::ceil(bx + reach * 1.25)));
            const int y0 = std::max(0, static_cast<int>(std::floor(by - reach * 1.25)));
            const int y1 = std::min(height - 1, static_cast<int>(std::ceil(by + reach * 1.25)));
            // Inverse map of the pixel offset back into the blob's own frame.
            const double det = a * d - b * c;
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const double px = x - bx;
                    const double py = y - by;
                    const double qx = (d * px - b * py) / det;
                    const double qy = (-c * px + a * py) / det;
                    const double r2 = qx * qx + qy * qy;
                    sum[static_cast<size_t>(y) * width + x] +=
                        blob.amplitude * std::exp(-r2 / (2 * sigma * sigma));
                }
            }
        }
        std::vector<uint8_t> pixels(sum.size());
        for (size_t i = 0; i < sum.size(); ++i)
            pixels[i] = static_cast<uint8_t>(std::clamp(20.0 + 150.0 * sum[i], 0.0, 255.0) + 0.5);
        return pixels;
    }
};

// Uniform random noise, for tests that only need texture.
inline std::vector<uint8_t> RandomImage(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, 255);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (auto& p : pixels)
        p = static_cast<uint8_t>(value(random));
    return pixels;
}

inline TrackingImage View(const std::vector<uint8_t>& pixels, int width, int height)
{
    return TrackingImage::Wrap8(pixels.data(), width, height, LinearMapping{});
}

// A grey image holding a copy of the pixels, with the identity mapping.
inline std::unique_ptr<ImageMono8> MonoImage(const std::vector<uint8_t>& pixels, int width, int height)
{
    auto image = std::make_unique<ImageMono8>();
    image->Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    std::memcpy(image->GetBuffer(), pixels.data(), pixels.size());
    return image;
}

} // namespace orbisk::testing
