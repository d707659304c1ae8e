/*
 * Builds end-of-test reports for chosen stop reasons, run summaries and faults, and compares the
 * whole text, the icon bits and the buttons with what the operator should see. Each test spells
 * out the closing "Test Folder" block once and appends it to the expected ending, so a changed
 * order of the parts fails as surely as a changed word. No test shows a box: the request is a
 * plain value that is read back. ButtonTexts turns its replacement slots into captions in button
 * order.
 */
#include "brascot/core/end_of_test_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brascot {
namespace {

using orbisk::MessageBoxRequest;

// The texts of the box's buttons, left to right.
std::vector<std::string> ButtonTexts(const MessageBoxRequest& request)
{
    // The slots 17, 9 and 1 repeat the constants private to the report's source, so moving a slot
    // there must be matched here. An id other than Yes, No and Cancel reads slot 0, which the
    // report leaves empty. "?" marks a slot beyond the end of the replacement list.
    std::vector<std::string> texts;
    for (int id : orbisk::MessageBoxButtonIds(request)) {
        const size_t slot = id == orbisk::IDYES      ? 17
                            : id == orbisk::IDNO     ? 9
                            : id == orbisk::IDCANCEL ? 1
                                                     : 0;
        texts.push_back(slot < request.replacementTexts.size() ? request.replacementTexts[slot] : "?");
    }
    return texts;
}

TEST(EndOfTestReport, TextAndIconByStopReason)
{
    // Reasons 1 and -1 have no case of their own and both reach the default ending. 9 and 42 lie
    // above 8 and take the run's own ending instead. Only 11 of the reasons past the table here
    // has a text of its own.
    const struct
    {
        int reason;
        const char* text;
        uint32_t icon;
    } cases[] = {
        {0, "Test has been Successfully Completed.\n", orbisk::MB_ICONINFORMATION},
        {1, "Test has been Successfully Stopped.\n", orbisk::MB_ICONINFORMATION},
        {-1, "Test has been Successfully Stopped.\n", orbisk::MB_ICONINFORMATION},
        // A run's own end past the table never reads as a success, told or not.
        {9, "Test has been Stopped.\n", orbisk::MB_ICONERROR},
        {42, "Test has been Stopped.\n", orbisk::MB_ICONERROR},
        {11, "Test has been Completed Out of Tolerance.\n", orbisk::MB_ICONWARNING},
        {2, "Emergency Stop has been pressed.\nTest has been Stopped.\n", orbisk::MB_ICONERROR},
        {3, "Force Range Limit Reached.\nTest has been Stopped.\n", orbisk::MB_ICONWARNING},
        {4, "Displacement Range Limit Reached.\nTest has been Stopped.\n", orbisk::MB_ICONWARNING},
        {5, "Actuator Stroke Limit Reached.\nTest has been Stopped.\n", orbisk::MB_ICONWARNING},
        {6, "Controller Error.\nTest has been Stopped.\n", orbisk::MB_ICONERROR},
        {7, "Controller Communication Error.\nTest has been Stopped.\n", orbisk::MB_ICONERROR},
        {8, "Image Strain Tracking Error.\nTest has been Stopped.\n", orbisk::MB_ICONWARNING},
    };
    // The fields are folder, data rows and images. The lost slots are left at their default, and
    // the expected text has no warning about them.
    const RunSummary run{"/data/Tissue01", 357, 177};
    const std::string written = "\nTest Folder:\n/data/Tissue01\n357 Data Rows and 177 Images Written.\n";
    for (const auto& c : cases) {
        const MessageBoxRequest report = EndOfTestReport(c.reason, false, run);
        EXPECT_EQ(report.text, c.text + written) << c.reason;
        // The flags also carry the button set and the default button, so the mask 0xF0 keeps just
        // the icon for the comparison.
        EXPECT_EQ(report.flags & 0xF0u, c.icon) << c.reason;
        EXPECT_EQ(report.caption, "End of Test");
        EXPECT_EQ(report.autoCloseSeconds, 0);
        EXPECT_EQ(ButtonTexts(report), (std::vector<std::string>{"Start a New Test", "OK"})) << c.reason;
        // "OK" is the No button and the default, so confirming the box without choosing does not
        // start another test.
        EXPECT_EQ(orbisk::MessageBoxDefaultButtonId(report), orbisk::IDNO);
    }
}

TEST(EndOfTestReport, AnEndPastTheTableIsTheRunsOwnAccountAndNeverASuccess)
{
    const RunSummary run{"/data/T1", 12, 3};
    const std::string written = "\nTest Folder:\n/data/T1\n12 Data Rows and 3 Images Written.\n";
    const std::string full = "Test data could not be written to T1Data.csv: No space left on device.";
    // With the account and the unsaved note both present, the order is ending, account, note,
    // folder. The account ends its own line and the note begins with a line break, hence the two
    // breaks between them.
    const MessageBoxRequest disk = EndOfTestReport(9, true, run, full);
    EXPECT_EQ(disk.text, "Test has been Stopped.\n" + full +
                             "\n\nThis test protocol contains unsaved changes.\nProtocol and Settings can be "
                             "saved by pressing Save Template.\n" +
                             written);
    EXPECT_EQ(disk.flags & 0xF0u, orbisk::MB_ICONERROR);
    // The table's reasons keep their texts.
    const MessageBoxRequest travel =
        EndOfTestReport(5, false, run, "The base would have left the rig's travel.");
    // An account is given for reason 5, yet it must not appear: it is used for reasons 6, 7 and
    // those above 8. The same holds for -1 in the next check.
    EXPECT_EQ(travel.text, "Actuator Stroke Limit Reached.\nTest has been Stopped.\n" + written);
    EXPECT_EQ(EndOfTestReport(-1, false, run, "Test stopped by the operator.").text,
              "Test has been Successfully Stopped.\n" + written);
    // A hold out of its tolerance ran to the end: neither stopped nor a success.
    const std::string held = "The force was not held within 200 uN of 2000 uN in the hold of set 1 (Press): "
                             "0 uN at 1.0 s.";
    // Reason 11 has an ending of its own with a warning icon; the account follows it because 11 is
    // above 8.
    const MessageBoxRequest notHeld = EndOfTestReport(11, false, run, held);
    EXPECT_EQ(notHeld.text, "Test has been Completed Out of Tolerance.\n" + held + "\n" + written);
    EXPECT_EQ(notHeld.flags & 0xF0u, orbisk::MB_ICONWARNING);
    // So did a release that left the specimen loaded; a lost tip stopped the run.
    const std::string loaded =
        "The force did not come back under 625 uN after the release of set 2 (Release): "
        "1937.5 uN at 7.0 s; the specimen may still be loaded.";
    // Reason 13 is the second end with its own text, and it warns like 11 rather than showing an
    // error.
    const MessageBoxRequest notReleased = EndOfTestReport(13, false, run, loaded);
    EXPECT_EQ(notReleased.text,
              "Test has been Completed without Releasing the Specimen.\n" + loaded + "\n" + written);
    EXPECT_EQ(notReleased.flags & 0xF0u, orbisk::MB_ICONWARNING);
    const std::string lost = "The beam's tip was lost at 2.1 s: it left the image. The base was moved back "
                             "40.2 um, to where the test began.";
    // Reason 12 lies between the two special ends but matches neither, so it falls back to the
    // plain stopped text.
    EXPECT_EQ(EndOfTestReport(12, false, run, lost).text, "Test has been Stopped.\n" + lost + "\n" + written);
}

// A controller's error says which device failed and how: a link that failed
// in the middle of a run is named, not only "Controller Error".
TEST(EndOfTestReport, AControllerErrorNamesTheDeviceAndItsFault)
{
    const RunSummary run{"/data/T2", 80, 0};
    const std::string written = "\nTest Folder:\n/data/T2\n80 Data Rows and 0 Images Written.\n";
    // The account has no line break at its end; the report adds one before the folder block.
    const std::string why = "ERROR - Serial Communication: vtGen2 on /dev/ttyACM0: the link was lost";
    const struct
    {
        int reason;
        const char* ending;
    } cases[] = {
        {6, "Controller Error.\nTest has been Stopped.\n"},
        {7, "Controller Communication Error.\nTest has been Stopped.\n"},
    };
    for (const auto& c : cases) {
        const MessageBoxRequest report = EndOfTestReport(c.reason, false, run, why);
        EXPECT_EQ(report.text, c.ending + why + "\n" + written) << c.reason;
        EXPECT_EQ(report.flags & 0xF0u, orbisk::MB_ICONERROR) << c.reason;
        // Without an account the table's text stands alone.
        EXPECT_EQ(EndOfTestReport(c.reason, false, run).text, c.ending + written) << c.reason;
    }
}

// An accessory that failed during the run is named in the report, which
// then warns however the run ended.
TEST(EndOfTestReport, EachAccessoryTheRunWentOnWithoutIsAWarning)
{
    const RunSummary run{"/data/T3", 40, 0};
    const std::vector<std::string> faults = {"KeyenceGT on /dev/ttyUSB1: no answer (the link fell silent)",
                                             "ThorTempControlTC200 on /dev/ttyUSB2: the link was lost"};
    // Each fault gets a line of its own, in the order given, between the ending and the folder
    // block.
    const std::string warnings = "Warning: the test went on without " + faults[0] +
                                 "\nWarning: the test went on without " + faults[1] + "\n";
    const std::string written = "\nTest Folder:\n/data/T3\n40 Data Rows and 0 Images Written.\n";
    // The first two endings would only inform and are raised to a warning. The third is already an
    // error, and the faults must not lower it.
    const struct
    {
        int reason;
        const char* ending;
        uint32_t icon;
    } cases[] = {
        {0, "Test has been Successfully Completed.\n", orbisk::MB_ICONWARNING},
        {-1, "Test has been Successfully Stopped.\n", orbisk::MB_ICONWARNING},
        {7, "Controller Communication Error.\nTest has been Stopped.\n", orbisk::MB_ICONERROR},
    };
    for (const auto& c : cases) {
        // The empty account is passed only to reach the fault list behind it.
        const MessageBoxRequest report = EndOfTestReport(c.reason, false, run, {}, faults);
        EXPECT_EQ(report.text, c.ending + warnings + written) << c.reason;
        EXPECT_EQ(report.flags & 0xF0u, c.icon) << c.reason;
    }
}

// Sample slots a run lost are told with their count, as a warning however the
// run ended: their rows are missing from the table.
TEST(EndOfTestReport, LostSampleSlotsAreAWarning)
{
    RunSummary run{"/data/T4", 197, 0};
    // A count of 4 adds one warning line that holds the number, not four lines.
    run.lostSampleSlots = 4;
    const std::string written = "\nTest Folder:\n/data/T4\n197 Data Rows and 0 Images Written.\n";
    const MessageBoxRequest report = EndOfTestReport(0, false, run);
    EXPECT_EQ(report.text,
              "Test has been Successfully Completed.\nWarning: sample slots lost: 4 (the run fell "
              "behind its pace; their rows are missing)\n" +
                  written);
    EXPECT_EQ(report.flags & 0xF0u, orbisk::MB_ICONWARNING);
    // With the count back at zero, the same run informs again, which shows that the lost slots
    // alone raised the icon.
    run.lostSampleSlots = 0;
    EXPECT_EQ(EndOfTestReport(0, false, run).flags & 0xF0u, orbisk::MB_ICONINFORMATION);
}

TEST(EndOfTestReport, UnsavedChangesAddTheNoteAndSaveTemplate)
{
    // One data row checks the singular: 1 gives "1 Data Row", while 0 still takes the plural, "0
    // Images".
    const MessageBoxRequest report = EndOfTestReport(3, true, {"/data/T2", 1, 0});
    EXPECT_EQ(report.text,
              "Force Range Limit Reached.\nTest has been Stopped.\n\nThis test protocol contains unsaved "
              "changes.\nProtocol and Settings can be saved by pressing Save Template.\n\nTest "
              "Folder:\n/data/T2\n1 "
              "Data Row and 0 Images Written.\n");
    // Unsaved changes add a third button on Cancel, and the default stays on "OK" in the middle.
    EXPECT_EQ(ButtonTexts(report), (std::vector<std::string>{"Start a New Test", "OK", "Save Template"}));
    EXPECT_EQ(orbisk::MessageBoxDefaultButtonId(report), orbisk::IDNO);
}

} // namespace
} // namespace brascot
