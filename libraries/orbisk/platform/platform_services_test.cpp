/*
 * Checks small platform services one by one: the clocks, the settings store, the buttons of a
 * message box, the scripted answers of a user interface without a screen, and the program's folder
 * and name. Most tests build their own object and share nothing. The folder and name are state of
 * the whole process, so a test that sets one gives it back empty at its end; otherwise a later
 * test in the same run would see the override.
 */
#include "platform/clock.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orbisk {
namespace {

TEST(Clock, SteadyClockNeverGoesBackAndManualClockMovesOnlyWhenTold)
{
    const int64_t first = ProcessMs();
    EXPECT_GE(first, 0);
    // Both readings may fall in the same millisecond, so equal is allowed and only a step back
    // fails.
    EXPECT_GE(ProcessMs(), first);
    ManualClock manual(100);
    EXPECT_EQ(manual.NowMs(), 100);
    manual.Advance(25);
    EXPECT_EQ(manual.NowMs(), 125);
}

// Values are kept as text under a section and a key: a number set as a double reads back as the
// string "2.5", and the same key in another section is a separate entry. Text that is no number
// gives the caller's default, here 9 for "abc".
TEST(SettingsStore, KeepsTextAndLocaleFreeNumbers)
{
    InMemorySettingsStore store;
    EXPECT_EQ(store.GetInt("Settings", "Format", 1), 1);
    store.SetInt("Settings", "Format", 2);
    store.SetDouble("Settings", "Scale", 2.5);
    store.SetString("Other", "Format", "x");
    EXPECT_EQ(store.GetInt("Settings", "Format", 1), 2);
    EXPECT_EQ(store.GetString("Settings", "Scale", ""), "2.5");
    EXPECT_EQ(store.GetDouble("Settings", "Scale", 0), 2.5);
    EXPECT_EQ(store.GetString("Other", "Format", ""), "x");
    store.Remove("Settings", "Format");
    EXPECT_FALSE(store.Contains("Settings", "Format"));
    store.SetString("Settings", "Broken", "abc");
    EXPECT_EQ(store.GetInt("Settings", "Broken", 9), 9);
}

TEST(MessageBoxButtons, SetsAndDefaultButtons)
{
    struct Case
    {
        uint32_t flags;
        std::string buttonList;
        std::vector<int> ids;
        int defaultId;
    };
    // The odd rows: a third default button on a box of two falls back to the first, a button set
    // of 12 gives a lone OK, and a list of five lines gives only four buttons, numbered from 23. A
    // default button flag works on listed buttons too, so the second of two is 24.
    const Case cases[] = {
        {MB_OK, "", {IDOK}, IDOK},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, "", {IDYES, IDNO, IDCANCEL}, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, "", {IDYES, IDNO}, IDYES},
        {MB_YESNO | MB_YESTOALL | MB_NOTOALL, "", {IDYES, IDYESTOALL, IDNO, IDNOTOALL}, IDYES},
        {MB_CANCELTRYCONTINUE, "", {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCANCEL},
        {MB_IGNOREIGNOREALLCANCEL, "", {IDIGNORE, IDIGNOREALL, IDCANCEL}, IDIGNORE},
        {12, "", {IDOK}, IDOK},
        {MB_OK, "a\nb\nc\nd\ne", {23, 24, 25, 26}, 23},
        {MB_OK | MB_DEFBUTTON2, "one\ntwo", {23, 24}, 24},
    };
    for (const Case& c : cases) {
        MessageBoxRequest request;
        request.flags = c.flags;
        request.buttonList = c.buttonList;
        EXPECT_EQ(MessageBoxButtonIds(request), c.ids) << c.flags;
        EXPECT_EQ(MessageBoxDefaultButtonId(request), c.defaultId) << c.flags;
    }
}

TEST(HeadlessUiService, AnswersFromScriptThenStandingAnswerThenDefaultButton)
{
    std::ostringstream transcript;
    HeadlessUiService ui(&transcript);
    ui.QueueAnswer(IDNO);
    ui.SetStandingAnswer(IDYES);
    // The queued answer is used up by the first question; the same question asked again gets the
    // standing one.
    EXPECT_EQ(ui.MessageBox("Overwrite?", "Test", MB_YESNO), IDNO);
    EXPECT_EQ(ui.MessageBox("Overwrite?", "Test", MB_YESNO), IDYES);
    // A standing "Yes" does not fit an OK/Cancel box: its default button answers.
    EXPECT_EQ(ui.MessageBox("Go on?", "", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    ui.Report(47, "12.5");
    EXPECT_EQ(ui.Questions().size(), 3u);
    ASSERT_EQ(ui.Reports().size(), 1u);
    EXPECT_EQ(ui.Reports()[0].first, 47);
    // The caption was empty, and the transcript shows "Error" in its place; 2 is the number of
    // IDCANCEL.
    EXPECT_NE(transcript.str().find("[Error] Go on? -> 2"), std::string::npos);
}

TEST(ProgramFolder, IsTheExecutablesFolderUnlessSet)
{
    // Holds only while the test program is built under this very name, as does the name test
    // below.
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() / "orbisk_platform_tests"));
    SetProgramFolder("/tmp/somewhere");
    EXPECT_EQ(ProgramFolder(), std::filesystem::path("/tmp/somewhere"));
    EXPECT_TRUE(std::filesystem::exists(ExecutableFolder() / "orbisk_platform_tests"));
    SetProgramFolder({});
}

TEST(ProgramFolder, TheNameIsTheExecutablesUnlessSet)
{
    EXPECT_EQ(ProgramName(), "orbisk_platform_tests");
    SetProgramName("Bench");
    EXPECT_EQ(ProgramName(), "Bench");
    SetProgramName({});
    EXPECT_EQ(ProgramName(), "orbisk_platform_tests");
}

// A question whose Yes destroys or moves: the safe last answer is the default,
// whatever default the caller asked for, and the program's name is the title.
TEST(MessageBoxButtons, ACautiousQuestionDefaultsToItsLastAnswer)
{
    SetProgramName("Bench");
    const std::pair<uint32_t, int> cases[] = {
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNO | MB_DEFBUTTON1, IDNO},
        {MB_OKCANCEL | MB_ICONWARNING, IDCANCEL},
        {MB_YESNOCANCEL, IDCANCEL},
    };
    for (const auto& [flags, safe] : cases) {
        const MessageBoxRequest question = CautiousQuestion("Warning.\n\nSure?", flags);
        EXPECT_EQ(MessageBoxDefaultButtonId(question), safe) << flags;
        // The default button lies outside this mask, since it is the one part of the flags that
        // the cautious question may change.
        EXPECT_EQ(question.flags & 0xFF, flags & 0xFF) << "buttons and icon kept";
        EXPECT_EQ(question.caption, "Bench");
        EXPECT_EQ(question.text, "Warning.\n\nSure?");
    }
    SetProgramName({});
}

} // namespace
} // namespace orbisk
