#include "controls/core/image_scale_log.h"

#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace controls {
namespace {

class ImageScaleLogTest : public orbisk::ScratchFolder
{
protected:
    std::filesystem::path Log() const { return m_Folder / "T_ImageScale.log"; }
    void Save(const std::string& bytes) const
    {
        std::ofstream(Log(), std::ios::binary | std::ios::trunc) << bytes;
    }
};

// Scales are compared as the log reads back: another writer's digits or line
// end are no change, nor is a scale that reads as the one about to be written.
TEST_F(ImageScaleLogTest, OnlyAScaleSavedElsewhereThatReadsDifferentlyIsAskedAbout)
{
    const struct
    {
        const char* name;
        std::optional<std::string> atOpen; // none: no log yet
        std::string savedElsewhere;
        double ours;
        bool asked;
    } cases[] = {
        {"unchanged in other digits", "1.5", "1.500000\r\n", 2.5, false},
        {"saved elsewhere as ours", "1.5", "2.5", 2.5, false},
        {"saved elsewhere as ours once written", "1.5", "2.12346", 2.1234567, false},
        {"no log, then the scale a missing log reads as", std::nullopt, "1", 2.5, false},
        {"another scale", "1.5", "0.4", 2.5, true},
        {"no log, then another scale", std::nullopt, "0.4", 2.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Log());
        if (c.atOpen)
            Save(*c.atOpen);
        const SharedLogEdit edit = ImageScaleLogEdit(Log());
        Save(c.savedElsewhere);
        orbisk::HeadlessUiService ui;
        ui.QueueAnswer(orbisk::IDNO);
        EXPECT_EQ(edit.MayReplace(ImageScaleLogReading(c.ours), ui), !c.asked);
        ASSERT_EQ(ui.Questions().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(ui.Questions()[0].text, "The image scale of this test was changed elsewhere while this "
                                              "window was open.\n\nReplace it with the scale here?");
        }
    }
}

// An editor that showed the scale it took from the log when it opened
// compares with that scale, not with the log as it reads when the edit is made.
TEST_F(ImageScaleLogTest, AnEditorComparesWithTheScaleItShowed)
{
    Save("0.4");
    const SharedLogEdit edit = ImageScaleLogEdit(Log(), 1.5);
    orbisk::HeadlessUiService ui;
    ui.QueueAnswer(orbisk::IDNO);
    EXPECT_FALSE(edit.MayReplace(ImageScaleLogReading(2.5), ui));
    EXPECT_EQ(ui.Questions().size(), 1u);
}

} // namespace
} // namespace controls
