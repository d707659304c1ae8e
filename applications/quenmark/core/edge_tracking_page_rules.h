#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orbisk {
class UiService;
}

namespace quenmark {

class EdgeTracker;

// What the Edge Tracking page asks of the image view it belongs to.
class EdgeTrackingHost
{
public:
    virtual ~EdgeTrackingHost() = default;
    // The crosshair measurement; edge tracking and it exclude each other.
    virtual bool IsMeasurementOn() const = 0;
    virtual void ToggleMeasurement() = 0;
    // Measures the shown image again, refreshes the page and redraws.
    virtual void UpdateEdgeTracking() = 0;
    // The program's one dilation export dialog, on this tracker.
    virtual void ShowEdgeTrackingExport(EdgeTracker& tracker) = 0;
};

// A control's place on a page, in pixels.
struct PageRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    friend bool operator==(const PageRect&, const PageRect&) = default;
};

// The line count as typed: a whole number with leading blanks and a sign
// allowed and trailing text ignored ("12abc" is 12). None without digits or
// beyond the int range.
std::optional<int> LineCountFromText(std::string_view text);

// The rules of the Edge Tracking page over an image view's tracker: its
// Enable box, line count, widths table, average and Export Data. Without a
// tracker nothing changes and nothing shows.
class EdgeTrackingPageRules
{
public:
    explicit EdgeTrackingPageRules(orbisk::UiService& ui) : m_Ui(ui) {}

    void SetEdgeTracker(EdgeTracker* tracker) { m_Tracker = tracker; }
    EdgeTracker* Tracker() const { return m_Tracker; }
    void SetHost(EdgeTrackingHost* host) { m_Host = host; }
    EdgeTrackingHost* Host() const { return m_Host; }

    bool IsEnabled() const;
    std::string LineCountText() const;
    // The width of each measured line: "Line n" and the width with 2 decimals;
    // none while edge tracking is off.
    std::vector<std::pair<std::string, std::string>> WidthRows() const;
    // The mean width with 2 decimals; empty while off or without widths.
    std::string AverageText() const;
    // Why nothing is measured while edge tracking is on: no box across the
    // specimen yet, or no edges found in it; empty while off or measuring.
    std::string NothingMeasuredText() const;

    // Enable switched: switches the crosshair measurement off when turning
    // on, then measures again.
    void OnEnable(bool enabled);
    // The line count edited; text that is no number changes nothing.
    void OnLinesChange(std::string_view text);
    // "Error: No data to export." before anything was measured, else the export dialog.
    void OnExportData();

private:
    orbisk::UiService& m_Ui;
    EdgeTracker* m_Tracker = nullptr;
    EdgeTrackingHost* m_Host = nullptr;
};

} // namespace quenmark
