/*
 * Checks the drive command lookups and the model that sends those commands. The first test works
 * on plain values; the second runs a real sender thread against an unconnected controller, while a
 * manual clock decides when the model polls for the reply.
 */
#include "brascot/core/dyn4_commands.h"
#include "brascot/core/dyn4_settings_model.h"

#include "brascot/core/deferred_calls.h"
#include "devices/controller_command.h"
#include "devices/gen2/vt_gen2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace brascot {
namespace {

TEST(Dyn4Commands, NamesCodesParametersAndReplies)
{
    const std::vector<std::string>& names = Dyn4CommandNames();
    ASSERT_EQ(names.size(), 28u);
    EXPECT_EQ(names.front(), "Get P Gain");
    EXPECT_EQ(names.back(), "Set Drive Baud");
    // The round trip also shows that no two names are equal when case is ignored, since the later
    // one would return the earlier code.
    for (int code = 1; code <= 28; ++code)
        EXPECT_EQ(Dyn4CommandCode(Dyn4CommandName(code)), code);
    // Fixed pairs pin the numbers themselves: two swapped names would still pass the round trip.
    // "Set Drive" shows that a mere prefix finds nothing.
    for (const auto& [name, code] : {std::pair{"Set OnPos Range", 10}, std::pair{"Get Drive Status", 11},
                                     std::pair{"Get Drive Config", 12}, std::pair{"Set Drive Config", 13},
                                     std::pair{"set drive id", 25}, std::pair{"Set Drive", 0}})
        EXPECT_EQ(Dyn4CommandCode(name), code) << name;
    EXPECT_EQ(Dyn4CommandName(0), "NO STRING");
    EXPECT_EQ(Dyn4CommandName(29), "NO STRING");

    for (const auto& [text, value] : {std::pair{"12abc", 12}, std::pair{"", 0}, std::pair{"-7", -7},
                                      std::pair{"abc", 0}, std::pair{"+3", 3}})
        EXPECT_EQ(Dyn4Parameter(text), value) << text;

    // "Error-2" must not be taken for -25 or -27, and lower-case "error-25" is passed through as
    // ordinary text.
    for (const auto& [reply, shown] :
         {std::pair{"Error-25", "ERR: UART CRC failure."}, std::pair{"Error-2", "ERR: Unknown error."},
          std::pair{"Error0", "No error."}, std::pair{"Error-1", "ERR: Status buffer stale."},
          std::pair{"Error-6", "ERR: UART communication failure."},
          std::pair{"Error-8", "ERR: UART communication timeout."},
          std::pair{"Error-9", "ERR: DYN4 returned incorrect function code."},
          std::pair{"Error-13", "ERR: Data out of range."},
          std::pair{"Error-27", "ERR: Operation not supported in SAM firmware."}, std::pair{"1250", "1250"},
          std::pair{"error-25", "error-25"}})
        EXPECT_EQ(Dyn4ReplyText(reply), shown) << reply;
}

TEST(Dyn4Settings, HoldsTheLoopWhileOpenAndTellsAFailedLink)
{
    orbisk::vtGen2 controller; // never connected: the relay fails
    ManualDeferredCalls timers;
    std::string shown;
    {
        // The inner scope ends the model's life before the last check, which expects the hold to
        // be gone with it.
        Dyn4SettingsModel model(&controller, timers);
        EXPECT_EQ(controller.GetCommandWord(), orbisk::kCommandHold);
        model.Send("Get P Gain", "", [&](const std::string& reply) { shown = reply; });
        // This holds even if the thread has already finished, because only a poll ends the send
        // and the manual clock has not moved yet.
        EXPECT_TRUE(model.IsSending());
        // The relay's thread may start late on a busy machine.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Each pass needs both steps: the sleep gives the thread real time, and Advance makes the
        // next poll due. If no reply comes by the deadline, the loop ends and the check after it
        // fails.
        while (model.IsSending() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            timers.Advance(Dyn4SettingsModel::kReplyPollMs);
        }
        EXPECT_FALSE(model.IsSending());
    }
    EXPECT_EQ(shown, "ERR: Controller link failed.");
    EXPECT_EQ(controller.GetCommandWord(), orbisk::kCommandNone);
}

} // namespace
} // namespace brascot
