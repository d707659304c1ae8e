#pragma once

#include "brascot/core/command_ids.h"
#include "brascot/core/panel_readouts.h"
#include "brascot/ui/control_panel.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/started_app_fixture.h"
#include "emulators/core/emulator.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace brascot {

// The panel's fields that show the machine's values, those a failed link
// turns to "No link".
inline std::vector<QLineEdit*> MachineFields(const CControlPanel& panel)
{
    std::vector<QLineEdit*> fields;
    for (const PanelReadoutRow& row : panel.Layout().readouts)
        if (QLineEdit* shown = panel.ReadoutField(row.field);
            shown != nullptr && shown->isVisible() && PanelReadouts::IsMachineField(row.field))
            fields.push_back(shown);
    return fields;
}

inline bool AllShow(const std::vector<QLineEdit*>& fields, const QString& text)
{
    return std::all_of(fields.begin(), fields.end(),
                       [&](const QLineEdit* field) { return field->text() == text; });
}

// The end-of-test reports the program has shown so far.
inline size_t EndOfTestReports(const orbisk::HeadlessUiService& ui)
{
    const auto& questions = ui.Questions();
    return static_cast<size_t>(std::count_if(questions.begin(), questions.end(), [](const auto& question) {
        return question.caption == "End of Test";
    }));
}

// Makes the link of the running test's `device` fail, asks Exit as soon as
// the test's end has been reported (the scripted user answers at once, so no
// person's time is counted) and expects the program to end within two
// seconds of the fault, printing the times measured. The time to the report
// is the device's own, on which the program's drivers wait for its replies
// (a busy computer's delay of the emulator's thread is not the device's); the
// program's end after it is its own work, timed by the wall clock (the
// device may go with the test).
inline void ExpectTheProgramEndsWithinTwoSecondsOfTheFault(StartedBrascot& brascot, CMainFrame& frame,
                                                           const emulators::Emulator& device,
                                                           const std::function<void()>& fail)
{
    using Clock = std::chrono::steady_clock;
    const size_t before = EndOfTestReports(brascot.ui);
    const int64_t failed = device.RunTimeMs();
    fail();
    ASSERT_TRUE(QTest::qWaitFor([&] { return EndOfTestReports(brascot.ui) > before; }, 60000));
    const int64_t reported = device.RunTimeMs() - failed;
    const Clock::time_point reportedAt = Clock::now();
    frame.RunCommand(ID_APP_EXIT);
    EXPECT_EQ(brascot.program.Run(), 0);
    const int64_t ended =
        reported + std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - reportedAt).count();
    const std::string times = "reported " + std::to_string(reported) +
                              " ms of the device's own time after the fault, and ended " +
                              std::to_string(ended) + " ms after it";
    std::cout << ::testing::UnitTest::GetInstance()->current_test_info()->name() << ": " << times << "\n";
    EXPECT_LE(ended, 2000) << times;
    EXPECT_TRUE(brascot.app.Documents().empty());
}

} // namespace brascot
