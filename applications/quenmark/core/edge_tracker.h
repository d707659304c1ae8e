#pragma once

#include "display/line_profile_overlay.h"
#include "quenmark/core/dilation_export.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orbisk {
class Image;
}

namespace quenmark {

// How wide a specimen is in an image: vertical scan lines across a box set by
// the user, each line's width between the two strongest edges it crosses, and
// their mean as the dilation. Widths are image pixels. One tracker belongs to
// each image view; it is a plain value, so an export measures with a copy.
class EdgeTracker
{
public:
    // Boxes smaller than this on either side are not measured.
    static constexpr int kMinimumBoxSide = 20;

    // The box in image pixels, corners in any order.
    void SetBoundary(int left, int top, int right, int bottom);
    // Measures `image` along the scan lines. A line count below 1 changes
    // nothing; a box (clipped to the image) under 20 pixels on a side clears
    // the overlay and keeps the last widths.
    void Measure(const orbisk::Image& image);
    // Measures every named image with this tracker's box and line count and
    // writes the dilation table to `path`. Never touches this tracker. Names
    // without an image are left out and listed in the outcome.
    DilationExportOutcome ExportDilations(const std::filesystem::path& path,
                                          const std::vector<std::string>& names,
                                          const DilationImageSource& images,
                                          const std::atomic<bool>& cancel) const;

    const std::vector<double>& Widths() const { return m_Widths; }
    // The mean width; none when no line was measured.
    std::optional<double> Average() const { return m_Average; }
    const orbisk::LineProfileOverlay& Overlay() const { return m_Overlay; }

    bool m_Enabled = false;
    int m_LineCount = 6;
    int m_Left = 0;
    int m_Top = 0;
    int m_Right = 0;
    int m_Bottom = 0;

private:
    std::vector<double> m_Widths;
    std::optional<double> m_Average;
    orbisk::LineProfileOverlay m_Overlay;
};

} // namespace quenmark
