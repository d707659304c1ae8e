#include "controls/core/shared_log_edit.h"

#include "platform/headless_ui_service.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace controls {
namespace {

// A log read at open, saved or not by someone else while the editor was open,
// and the editor's OK with the person's answer where a question comes.
TEST(SharedLogEditTest, OnlyATextSavedElsewhereThatDiffersFromOursIsAskedAbout)
{
    const struct
    {
        const char* name;
        std::optional<std::string> savedElsewhere; // none: no one else saved
        std::string ours;
        std::optional<int> answer; // none: no question may come
        bool mayWrite;
    } cases[] = {
        {"unchanged", std::nullopt, "ours\n", std::nullopt, true},
        {"unchanged, ours the same as at open", std::nullopt, "at open\n", std::nullopt, true},
        {"saved elsewhere as ours", "ours\n", "ours\n", std::nullopt, true},
        {"saved elsewhere as at open", "at open\n", "ours\n", std::nullopt, true},
        {"saved elsewhere, different, Yes", "theirs\n", "ours\n", orbisk::IDYES, true},
        {"saved elsewhere, different, No", "theirs\n", "ours\n", orbisk::IDNO, false},
        {"emptied elsewhere, No", "", "ours\n", orbisk::IDNO, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log = "at open\n";
        const SharedLogEdit edit([&log] { return log; }, "Replace it?");
        EXPECT_EQ(edit.ReadAtOpen(), "at open\n");
        if (c.savedElsewhere)
            log = *c.savedElsewhere;
        orbisk::HeadlessUiService ui;
        if (c.answer)
            ui.QueueAnswer(*c.answer);
        EXPECT_EQ(edit.MayReplace(c.ours, ui), c.mayWrite);
        EXPECT_EQ(LogChangedElsewhere("at open\n", log, c.ours), c.answer.has_value());
        const auto questions = ui.Questions();
        ASSERT_EQ(questions.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(questions[0].text, "Replace it?");
            // Yes loses the other text: No is what Enter presses.
            EXPECT_EQ(orbisk::MessageBoxButtonIds(questions[0]),
                      (std::vector<int>{orbisk::IDYES, orbisk::IDNO}));
            EXPECT_EQ(orbisk::MessageBoxDefaultButtonId(questions[0]), orbisk::IDNO);
        }
    }
}

// An editor that stays open after it saved (a wizard page) compares its next
// save with what it wrote, not with the log it opened on.
TEST(SharedLogEditTest, AfterItsOwnSaveTheEditorComparesWithWhatItWrote)
{
    std::string log = "at open\n";
    SharedLogEdit edit([&log] { return log; }, "Replace it?");
    orbisk::HeadlessUiService ui;
    log = "first save\n";
    edit.Replaced("first save\n");
    EXPECT_TRUE(edit.MayReplace("second save\n", ui));
    EXPECT_TRUE(ui.Questions().empty());
}

} // namespace
} // namespace controls
