#pragma once

#include "images/image_rect.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orbisk {
class SettingsStore;
}

namespace controls {

// "59 seconds remaining", "1 minute, 1 second remaining"; "Less than a second"
// below one second.
std::string GetRemainingText(double secondsRemaining);

// The filled part of a bar at `pos` in lower..upper, 0 to 1.
double ProgressFraction(int pos, int lower, int upper);
// The remaining time a bar `fraction` full shows `elapsedSeconds` after it
// started; empty up to 2 %, where the estimate would be noise.
std::string ProgressBarText(double fraction, double elapsedSeconds);

// Range, position and caption of a progress window.
class ProgressModel
{
public:
    explicit ProgressModel(std::string title = "Progress");

    void SetRange(int lower, int upper, int step);
    int Lower() const { return m_Lower; }
    int Upper() const { return m_Upper; }
    int Step() const { return m_Step; }
    int Pos() const { return m_Pos; }

    // Both return the previous position.
    int SetPos(int pos);
    int StepProgress() { return SetPos(m_Pos + m_Step); }

    // Of the current position, rounded; 0 for an empty range.
    int Percent() const;
    // The title, then "title [n%]" once the percentage has changed from 0.
    const std::string& Caption() const { return m_Caption; }
    double Fraction() const { return ProgressFraction(m_Pos, m_Lower, m_Upper); }

private:
    std::string m_Title;
    std::string m_Caption;
    int m_Lower = 0;
    int m_Upper = 100;
    int m_Step = 1;
    int m_Pos = 0;
    int m_LastPercent = 0;
};

// The blocks of a progress bar `length` pixels long, as (offset, size) along
// it: one block of the filled length when smooth, else up to 18 blocks with
// 2-pixel gaps.
std::vector<std::pair<int, int>> ProgressBlocks(int length, double fraction, bool smooth);

// Where the controls of a progress window go: the status text of `textHeight`
// pixels and `width`, below it the Cancel button at the right and the bar
// beside it. Edge sizes are the style's 3-D edge.
struct ProgressLayout
{
    orbisk::ImageRect text;
    orbisk::ImageRect button;
    orbisk::ImageRect bar;
    int clientWidth = 0;
    int clientHeight = 0;
};
ProgressLayout LayoutProgressWindow(int textHeight, int width, int buttonTextWidth, int buttonTextHeight,
                                    int edgeWidth, int edgeHeight);

// The window position "X", "Y" kept in the profile's "Settings": read back
// only when it lies on one of the screens (a screen since removed must not
// hide the window).
std::optional<std::pair<int, int>> StoredWindowPosition(const orbisk::SettingsStore& profile,
                                                        const std::vector<orbisk::ImageRect>& screens);
void StoreWindowPosition(orbisk::SettingsStore& profile, int x, int y);

} // namespace controls
