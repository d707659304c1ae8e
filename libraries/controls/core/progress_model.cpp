/*
 * Computes what a progress window shows: caption, time left, filled blocks, layout and remembered
 * position. ProgressModel holds range and position and rebuilds its caption in SetPos alone, so a
 * new range shows there only after the next SetPos. The free functions work from their arguments,
 * two of them through the settings store they are given.
 */
#include "controls/core/progress_model.h"

#include "platform/number_text.h"
#include "platform/settings_store.h"

#include <algorithm>
#include <cmath>

namespace controls {

namespace {

constexpr const char* kSection = "Settings";
constexpr int kBlockCount = 18;

const char* Plural(int n)
{
    return n == 1 ? "" : "s";
}

} // namespace

std::string GetRemainingText(double secondsRemaining)
{
    // Parts of a second are cut off, not rounded: 59.5 gives 59. 3725 gives 5 beside 62 minutes,
    // as hours are not split off.
    const int seconds = static_cast<int>(std::fmod(secondsRemaining, 60.0));
    if (secondsRemaining < 60) {
        if (seconds < 1)
            return "Less than a second";
        return orbisk::FormatC("%d second%s remaining", seconds, Plural(seconds));
    }
    const int minutes = static_cast<int>(secondsRemaining / 60);
    return orbisk::FormatC("%d minute%s, %d second%s remaining", minutes, Plural(minutes), seconds,
                           Plural(seconds));
}

ProgressModel::ProgressModel(std::string title) : m_Title(std::move(title)), m_Caption(m_Title) {}

void ProgressModel::SetRange(int lower, int upper, int step)
{
    m_Lower = lower;
    m_Upper = upper;
    m_Step = step;
}

int ProgressModel::SetPos(int pos)
{
    const int previous = m_Pos;
    m_Pos = pos;
    const int percent = Percent();
    // The text is built only when the whole percentage moves, so small steps in a long range cost
    // no new string.
    if (percent != m_LastPercent) {
        m_LastPercent = percent;
        m_Caption = orbisk::FormatC("%s [%d%%]", m_Title.c_str(), percent);
    }
    return previous;
}

int ProgressModel::Percent() const
{
    if (m_Lower >= m_Upper)
        return 0;
    // Adding 0.5 before the cast rounds: 1 in 0 to 200 gives 0.5 + 0.5, so 1 %. Unlike
    // ProgressFraction this is not clamped; 300 in 100 to 200 gives 200.
    return static_cast<int>(
        (static_cast<double>(m_Pos) - m_Lower) * 100.0 / (static_cast<double>(m_Upper) - m_Lower) + 0.5);
}

double ProgressFraction(int pos, int lower, int upper)
{
    if (lower >= upper)
        return 0;
    // Converted before subtracting, so a range wider than an int does not overflow.
    const double fraction = (static_cast<double>(pos) - lower) / (static_cast<double>(upper) - lower);
    return std::clamp(fraction, 0.0, 1.0);
}

std::string ProgressBarText(double fraction, double elapsedSeconds)
{
    if (fraction <= 0.02)
        return {};
    // Assumes a steady pace: 10 seconds at 0.25 mean 40 in total, and 0.75 of that, 30, remain.
    return GetRemainingText(elapsedSeconds / fraction * (1 - fraction));
}

std::vector<std::pair<int, int>> ProgressBlocks(int length, double fraction, bool smooth)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (smooth)
        return {{0, static_cast<int>(length * fraction)}};
    // Adding 0.9 shows the first block early, 0.01 giving 1.08, while 0 still gives none and 1
    // gives 18.9, cut to 18.
    const int count = static_cast<int>(fraction * kBlockCount + 0.9);
    const int size = (length - kBlockCount) / kBlockCount;
    std::vector<std::pair<int, int>> blocks;
    for (int k = 0; k < count; ++k)
        blocks.emplace_back(k * (size + 2), size);
    return blocks;
}

ProgressLayout LayoutProgressWindow(int textHeight, int width, int buttonTextWidth, int buttonTextHeight,
                                    int edgeWidth, int edgeHeight)
{
    ProgressLayout layout;
    layout.text = {10, 10, 10 + width, 10 + textHeight};
    const int buttonWidth = buttonTextWidth + 4 * edgeWidth;
    const int buttonHeight = buttonTextHeight + 3 * edgeHeight;
    layout.button = {layout.text.right - buttonWidth, layout.text.bottom + 10, layout.text.right,
                     layout.text.bottom + 10 + buttonHeight};
    layout.bar = {layout.text.left, layout.button.top + edgeHeight, layout.button.left - 10,
                  layout.button.bottom - edgeHeight};
    layout.clientWidth = width + 20;
    // The 30 is three 10-pixel gaps: above the text, between text and button, and below the
    // button.
    layout.clientHeight = textHeight + buttonHeight + 30;
    return layout;
}

std::optional<std::pair<int, int>> StoredWindowPosition(const orbisk::SettingsStore& profile,
                                                        const std::vector<orbisk::ImageRect>& screens)
{
    if (!profile.Contains(kSection, "X") || !profile.Contains(kSection, "Y"))
        return std::nullopt;
    const int x = profile.GetInt(kSection, "X", 0);
    const int y = profile.GetInt(kSection, "Y", 0);
    for (const orbisk::ImageRect& screen : screens) {
        // Right and bottom edges are outside, so of two screens meeting at x = 1920 only the
        // second holds that column. Just this one point is checked, not the window's size.
        if (x >= screen.left && x < screen.right && y >= screen.top && y < screen.bottom)
            return std::pair{x, y};
    }
    return std::nullopt;
}

void StoreWindowPosition(orbisk::SettingsStore& profile, int x, int y)
{
    profile.SetInt(kSection, "X", x);
    profile.SetInt(kSection, "Y", y);
}

} // namespace controls
