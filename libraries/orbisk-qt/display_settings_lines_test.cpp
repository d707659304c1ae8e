/*
 * Reads settings lines from strings, writes them back and compares the text, so that both the
 * parsing and the normalised output are pinned down. Each input is given as it stands after the id
 * and kind word, with the id passed separately. The look-ahead word is checked as well, since the
 * next line's reader depends on it.
 */
#include "orbisk-qt/display_settings_lines.h"

#include "display/display_settings_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace orbisk {
namespace {

// An overlay on a store of its own in memory, so no case sees what another one set.
DisplayOverlay Overlay()
{
    return DisplayOverlay(DisplaySettingsStore(std::make_shared<InMemorySettingsStore>()));
}

// Reads a video line (after its id and kind word), checks the look-ahead word, writes it back.
std::string VideoRoundTrip(const std::string& rest, VideoWindowSettings& settings, DisplayOverlay& overlay)
{
    // The start of a following line is appended. Finding its "4" in `token` shows that the
    // keywords were used up and nothing beyond them was taken.
    std::istringstream in(rest + "\n4\tImage");
    std::string token;
    settings.Read(in, 2, token, overlay);
    EXPECT_EQ(token, "4");
    std::ostringstream out;
    settings.Write(out, overlay);
    return out.str();
}

TEST(DisplaySettingsLines, VideoLineKeywordsRoundTrip)
{
    struct Case
    {
        std::string rest;
        std::string written;
        bool markers;
        bool cornerBox;
    };
    // Input may be separated by blanks or tabs, output has tabs. With both overlay words given,
    // both parts are shown but just "WithMouseOverlays" is written back.
    const Case cases[] = {
        {"3\tLive_Video\t640\t480\t200\t200", "2\tVideo\t3\tLive_Video\t640\t480\t200\t200\n", false, false},
        {"3 Side 800 600 10 20 CloseAfterSetup ChangeAfterSetup FixedAspectRatio WithMouseOverlays",
         "2\tVideo\t3\tSide\t800\t600\t10\t20\tCloseAfterSetup\tChangeAfterSetup\tFixedAspectRatio\tWithMouse"
         "Overlays\n",
         true, false},
        {"3\tTop\t640\t480\t0\t0\tWithSelectionRect", "2\tVideo\t3\tTop\t640\t480\t0\t0\tWithSelectionRect\n",
         false, true},
        {"3\tTop\t640\t480\t0\t0\tWithMouseOverlays\tWithSelectionRect",
         "2\tVideo\t3\tTop\t640\t480\t0\t0\tWithMouseOverlays\n", true, true},
        {"999888777\tLive_Video\t640\t480\t200\t200\tFixedAspectRatio",
         "2\tVideo\t999888777\tLive_Video\t640\t480\t200\t200\tFixedAspectRatio\n", false, false},
    };
    for (const Case& c : cases) {
        VideoWindowSettings settings;
        DisplayOverlay overlay = Overlay();
        EXPECT_EQ(VideoRoundTrip(c.rest, settings, overlay), c.written);
        // Both markers must be on for true; the false cases would also pass with one on.
        EXPECT_EQ(overlay.m_ShowMarker1 && overlay.m_ShowMarker2, c.markers) << c.rest;
        EXPECT_EQ(overlay.m_ShowCornerBox, c.cornerBox) << c.rest;
    }
    // Keywords out of order are not taken: the first stranger stays the look-ahead word.
    VideoWindowSettings settings;
    DisplayOverlay overlay = Overlay();
    // CloseAfterSetup is tried before FixedAspectRatio, so here it comes too late and is left
    // over.
    std::istringstream in("3 V 640 480 0 0 FixedAspectRatio CloseAfterSetup\n");
    std::string token;
    settings.Read(in, 2, token, overlay);
    EXPECT_TRUE(settings.fixedAspectRatio);
    EXPECT_FALSE(settings.closeAfterSetup);
    EXPECT_EQ(token, "CloseAfterSetup");
}

TEST(DisplaySettingsLines, ImageAndConsoleLines)
{
    struct Case
    {
        std::string rest;
        std::string written;
        int kind;
    };
    // The second case has the aspect word twice and gets it back once.
    const Case cases[] = {
        {"7\tLastCapture\tLast_Captured\t640\t480\t100\t100\tFixedAspectRatio",
         "3\tImage\t7\tLastCapture\tLast_Captured\t640\t480\t100\t100\tFixedAspectRatio\n", 1},
        {"7 LastSave Saved 320 240 5 6 FixedAspectRatio FixedAspectRatio",
         "3\tImage\t7\tLastSave\tSaved\t320\t240\t5\t6\tFixedAspectRatio\n", 0},
        // The window always keeps the aspect; unknown kinds are written as such.
        {"7\tNewest\tX\t640\t480\t0\t0", "3\tImage\t7\tInvalidType\tX\t640\t480\t0\t0\tFixedAspectRatio\n",
         -1},
    };
    for (const Case& c : cases) {
        ImageWindowSettings settings;
        // Here the word after the line is the one closing the section, which must come back
        // untouched.
        std::istringstream in(c.rest + "\nEND_DISPLAYS");
        std::string token;
        settings.Read(in, 3, token);
        EXPECT_EQ(token, "END_DISPLAYS");
        EXPECT_EQ(settings.imageKind, c.kind);
        std::ostringstream out;
        settings.Write(out);
        EXPECT_EQ(out.str(), c.written);
    }

    ConsoleSettings console;
    // Four numbers and no name: width, height, x and y, written back behind the id 0 passed to
    // Read.
    std::istringstream in("700\t300\t10\t900\nEND_DISPLAYS");
    std::string token;
    console.Read(in, 0, token);
    EXPECT_EQ(token, "END_DISPLAYS");
    std::ostringstream out;
    console.Write(out);
    EXPECT_EQ(out.str(), "0\tConsole\t700\t300\t10\t900\n");
}

} // namespace
} // namespace orbisk
