/*
 * Checks the fixed tables of document templates and menus, then the routing of commands, with
 * fakes standing in for the application and a document. The table tests compare lookups by index
 * or menu id with literal values, so a changed template index, menu text or shortcut has to be
 * matched here. The routing test puts two fakes in one router, reads the merged state from
 * Refresh, then sends commands through Route and compares what each fake recorded.
 */
#include "brascot/core/command_ids.h"
#include "brascot/core/command_state.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/menu_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace brascot {
namespace {

TEST(DocTemplates, TenFixedIndicesWithTheirMenus)
{
    // Rows are zero-based while template indices start at 1, so index 10 is compared with
    // expected[9]. The table needs a row for each index up to kTemplateCount.
    const std::pair<std::string_view, int> expected[] = {
        {"CBrascotView", 203},     {"CMessageView", 203},       {"CChartView", 203},
        {"CStageView", 203},       {"CTreeImageView", 149},     {"CImageView", 149},
        {"CMessageViewUni", 203},  {"CMessageViewArtery", 203}, {"CMessageView2Axis", 203},
        {"CMessageView3Axis", 203}};
    for (int index = 1; index <= kTemplateCount; ++index) {
        const DocTemplate* docTemplate = FindDocTemplate(index);
        // An ASSERT, since the lines below dereference the pointer; it ends the test at the first
        // index not found.
        ASSERT_NE(docTemplate, nullptr);
        EXPECT_EQ(docTemplate->index, index);
        EXPECT_EQ(docTemplate->viewClass, expected[index - 1].first);
        EXPECT_EQ(docTemplate->menuId, expected[index - 1].second);
    }
    EXPECT_EQ(FindDocTemplate(0), nullptr);
    EXPECT_EQ(FindDocTemplate(11), nullptr);
}

TEST(MenuLayout, StartMenuTextsAndShortcuts)
{
    const std::vector<MenuEntry> bar = MenuBar(IDR_MAINFRAME);
    // Stops here on a wrong size, because bar[0] and bar[1] are indexed below.
    ASSERT_EQ(bar.size(), 2u);
    const std::vector<MenuEntry>& file = bar[0].children;
    std::vector<std::pair<std::string, std::vector<std::string>>> items;
    for (const MenuEntry& entry : file)
        items.emplace_back(entry.text, entry.shortcuts);
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"Collect &New", {"Ctrl+N"}},
        {"&Review Protocol", {"Ctrl+R", "Ctrl+O"}},
        {"&Analyze And Review Images", {"Ctrl+A"}},
        {"Import Images", {}},
        {"Process Queued Tracking Jobs", {}},
        {"", {}},
        {"E&xit", {}}};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(bar[1].children[0].text, "&About...");

    // The seven entries of the first menu give six ids, the one with empty text giving none, and
    // the second menu adds ID_APP_ABOUT.
    EXPECT_EQ(
        MenuCommandIds(bar),
        (std::vector<int>{ID_COLLECT_NEW, ID_REVIEW_PROTOCOL, ID_ANALYZE_AND_REVIEW_IMAGES, ID_IMPORT_IMAGES,
                          ID_PROCESS_QUEUED_TRACKING_JOBS, ID_APP_EXIT, ID_APP_ABOUT}));
}

TEST(MenuLayout, TestAndReviewMenusCarryTheirCommands)
{
    const std::vector<int> test = MenuCommandIds(MenuBar(IDR_TEST_MENU));
    const std::vector<int> review = MenuCommandIds(MenuBar(IDR_REVIEW_MENU));
    for (int id : {ID_EXECUTE, ID_STOP, ID_SAVE_AS_TEMPLATE, ID_GRAPHS, ID_HARDWARE_SETTINGS, ID_DIMENSIONS,
                   ID_COLLECT_NEW})
        EXPECT_NE(std::find(test.begin(), test.end(), id), test.end()) << id;
    for (int id : {ID_EXPORT_MOVIE, ID_DISPLACEMENTS, ID_STRAINS, ID_TEST_DATA, ID_ZOOM_IN})
        EXPECT_NE(std::find(review.begin(), review.end(), id), review.end()) << id;
    // The tracking queue is the start menu's.
    EXPECT_EQ(std::find(test.begin(), test.end(), ID_PROCESS_QUEUED_TRACKING_JOBS), test.end());
    EXPECT_EQ(std::find(review.begin(), review.end(), ID_PROCESS_QUEUED_TRACKING_JOBS), review.end());
    EXPECT_TRUE(MenuBar(147).empty());
}

// A target that answers a fixed set of commands and records what it ran.
class FixedTarget final : public CommandTarget
{
public:
    FixedTarget(std::vector<int> answers, std::string text)
        : m_Answers(std::move(answers)), m_Text(std::move(text))
    {
    }
    void UpdateCommands(CommandState& state) override
    {
        // Enabling matters as much as the text: Route refuses a command that no target enabled,
        // even when OnCommand would answer it.
        for (int id : m_Answers) {
            state.Enable(id, true);
            state.SetText(id, m_Text);
        }
    }
    bool OnCommand(int id) override
    {
        if (std::find(m_Answers.begin(), m_Answers.end(), id) == m_Answers.end())
            return false;
        m_Ran.push_back(id);
        return true;
    }

    std::vector<int> m_Answers;
    std::string m_Text;
    std::vector<int> m_Ran;
};

TEST(CommandRouter, TheFirstTargetHasTheLastWordAndRunsFirst)
{
    FixedTarget document({ID_EXECUTE, ID_COLLECT_NEW}, "doc");
    FixedTarget app({ID_COLLECT_NEW, ID_APP_EXIT}, "app");
    const CommandRouter router({&document, &app});
    // Refresh asks app first and document second, so ID_COLLECT_NEW gets the text "app" and then
    // "doc" over it, while ID_APP_EXIT is touched by app alone.
    const CommandState state = router.Refresh();
    EXPECT_EQ(state.Get(ID_COLLECT_NEW).text, "doc");
    EXPECT_EQ(state.Get(ID_APP_EXIT).text, "app");
    EXPECT_FALSE(state.Get(ID_STOP).enabled); // nobody's rule: disabled
    EXPECT_TRUE(state.Get(ID_STOP).visible);

    EXPECT_TRUE(router.Route(ID_COLLECT_NEW));
    EXPECT_TRUE(router.Route(ID_APP_EXIT));
    EXPECT_FALSE(router.Route(ID_STOP));
    // Route stops at the first true, so app is not asked for ID_COLLECT_NEW; document declines
    // ID_APP_EXIT and the router goes on to app.
    EXPECT_EQ(document.m_Ran, std::vector<int>{ID_COLLECT_NEW});
    EXPECT_EQ(app.m_Ran, std::vector<int>{ID_APP_EXIT});

    // A command disabled by the state is not run, however it was reached.
    struct NeverEnables final : CommandTarget
    {
        void UpdateCommands(CommandState&) override {}
        // The assignment yields true, so this target would answer any id if asked; ran staying
        // false shows that Route gave up before calling it.
        bool OnCommand(int) override { return ran = true; }
        bool ran = false;
    } neverEnables;
    EXPECT_FALSE(CommandRouter({&neverEnables}).Route(ID_EXECUTE));
    EXPECT_FALSE(neverEnables.ran);
}

} // namespace
} // namespace brascot
