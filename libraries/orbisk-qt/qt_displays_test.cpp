/*
 * Checks that the registered factory builds the Qt display for each of three kinds, and that a
 * display writes its settings back just as it read them. The factory outlives the test body, so
 * the test clears it at the end.
 */
#include "orbisk-qt/qt_displays.h"

#include "orbisk-qt/console_display.h"
#include "orbisk-qt/image_window.h"
#include "orbisk-qt/video_window.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orbisk {
namespace {

TEST(QtDisplays, RegisteredFactoryBuildsTheWindowsAndTheyKeepTheirLines)
{
    RegisterQtDisplays();
    struct Case
    {
        int32_t kind;
        // The line without its leading id and kind word, which `written` has in front.
        std::string rest;
        std::string written;
        // The first field for video and image, such as 4; a console line has no key, so 700 must
        // not end up here.
        int32_t key;
    };
    const Case cases[] = {
        {DisplayVideo, "4\tLive_Video\t640\t480\t200\t200\tWithSelectionRect",
         "2\tVideo\t4\tLive_Video\t640\t480\t200\t200\tWithSelectionRect\n", 4},
        {DisplayImage, "9\tLastSave\tSaved\t320\t240\t0\t0\tFixedAspectRatio",
         "2\tImage\t9\tLastSave\tSaved\t320\t240\t0\t0\tFixedAspectRatio\n", 9},
        {DisplayConsole, "700\t300\t10\t900", "2\tConsole\t700\t300\t10\t900\n", 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Display> display = CreateDisplayObject(c.kind);
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->m_Kind, c.kind);
        // The word after the display's own fields has to come back through `token`, so the caller
        // can go on from there.
        std::istringstream in(c.rest + "\nEND_DISPLAYS");
        std::string token;
        display->ReadSettings(in, 2, token);
        EXPECT_EQ(token, "END_DISPLAYS");
        EXPECT_EQ(display->m_Id, 2);
        EXPECT_EQ(display->m_Key, c.key);
        std::ostringstream out;
        display->WriteSettings(out);
        EXPECT_EQ(out.str(), c.written);
    }
    EXPECT_NE(dynamic_cast<VideoWindow*>(CreateDisplayObject(DisplayVideo).get()), nullptr);
    EXPECT_NE(dynamic_cast<ImageWindow*>(CreateDisplayObject(DisplayImage).get()), nullptr);
    EXPECT_NE(dynamic_cast<Console*>(CreateDisplayObject(DisplayConsole).get()), nullptr);

    // Without the registration every display is headless again.
    SetDisplayFactory({});
    EXPECT_EQ(dynamic_cast<VideoWindow*>(CreateDisplayObject(DisplayVideo).get()), nullptr);
}

} // namespace
} // namespace orbisk
