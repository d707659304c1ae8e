/*
 * Checks the log through its three outputs: the file read back from a temporary folder, a string
 * stream in place of standard output, and a callback that stores what it receives. The log is one
 * process-wide instance, so the fixture redirects its console before each test and returns it to
 * an unopened state afterwards. The last test uses a callback that blocks on purpose, to show that
 * Destroy waits for a call running on another thread.
 */
#include "platform/message_log.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace orbisk {
namespace {

namespace fs = std::filesystem;

using test::ReadFileBytes;

// Passed as the user data of Collect, which appends to it without a lock; the tests using it write
// from one thread.
struct Received
{
    std::vector<std::string> messages;
};

void Collect(std::string message, void* userData)
{
    static_cast<Received*>(userData)->messages.push_back(std::move(message));
}

class MessageLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("message_log_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        MessageLog::SetConsole(&console);
    }
    void TearDown() override
    {
        // Goes first: it closes the file before the folder is removed and drops the callback that
        // points at `received`. The console is reset next, since the stream it points at dies with
        // the fixture.
        MessageLog::Destroy();
        MessageLog::SetConsole(nullptr);
        fs::remove_all(folder);
    }

    fs::path folder;
    std::ostringstream console;
    Received received;
};

TEST_F(MessageLogTest, MessagesBeforeOpenReachOnlyStandardOutput)
{
    // No callback and no file are set yet, so this line shows up in the console text below but not
    // in the file or in `received`.
    MessageLog::GetInstance()->Write("early\n");
    MessageLog::Open((folder / "run").string(), &Collect, &received);
    MessageLog::GetInstance()->Write("Axis 1 LoadCellZero error\n");
    MessageLog::GetInstance()->Write("no newline");

    // The missing newline at the end is deliberate: the log adds nothing to a message.
    EXPECT_EQ(ReadFileBytes(folder / "run.log"), "New Log File \nAxis 1 LoadCellZero error\nno newline");
    EXPECT_EQ(console.str(), "early\nNew Log File \nAxis 1 LoadCellZero error\nno newline");
    EXPECT_EQ(received.messages,
              (std::vector<std::string>{"New Log File \n", "Axis 1 LoadCellZero error\n", "no newline"}));
}

TEST_F(MessageLogTest, SilentWritesSkipOnlyTheCallback)
{
    MessageLog* log = MessageLog::Open((folder / "silent").string(), &Collect, &received);
    // The header line written by Open is not silent, which is why `received` still holds one
    // message at the end.
    log->Write("port error\n", true);
    EXPECT_EQ(ReadFileBytes(folder / "silent.log"), "New Log File \nport error\n");
    EXPECT_NE(console.str().find("port error\n"), std::string::npos);
    EXPECT_EQ(received.messages, std::vector<std::string>{"New Log File \n"});
}

TEST_F(MessageLogTest, OpeningExistingFileTruncatesIt)
{
    std::ofstream(folder / "old.log") << "previous contents";
    MessageLog::Open((folder / "old").string(), nullptr, nullptr);
    EXPECT_EQ(ReadFileBytes(folder / "old.log"), "New Log File \n");
}

TEST_F(MessageLogTest, MissingFolderFailsButOtherSinksKeepWorking)
{
    // Opening a file stream creates no folders, so the missing parent makes the open fail.
    // OpenFile then returns before writing its header, and the failure notice goes to the console
    // alone.
    MessageLog* log = MessageLog::Open((folder / "absent" / "run").string(), &Collect, &received);
    EXPECT_FALSE(log->IsOpen());
    log->Write("still here\n");
    EXPECT_EQ(console.str(), "Cannot Create or Open Orbisk Message Log file.\nstill here\n");
    EXPECT_EQ(received.messages, std::vector<std::string>{"still here\n"});
    EXPECT_FALSE(fs::exists(folder / "absent"));
}

TEST_F(MessageLogTest, ReopeningAnOpenLogMovesToTheNewFile)
{
    MessageLog* log = MessageLog::Open((folder / "first").string(), nullptr, nullptr);
    log->Write("one\n");
    // No explicit close in between: OpenFile closes the first file itself, and "two\n" must not
    // reach it.
    EXPECT_TRUE(log->OpenFile((folder / "second").string()));
    log->Write("two\n");
    EXPECT_EQ(ReadFileBytes(folder / "first.log"), "New Log File \none\n");
    EXPECT_EQ(ReadFileBytes(folder / "second.log"), "New Log File \ntwo\n");
    EXPECT_EQ(log->Path(), (folder / "second.log").string());
}

TEST_F(MessageLogTest, DestroyLeavesAFreshUnopenedLog)
{
    MessageLog::Open((folder / "gone").string(), &Collect, &received);
    MessageLog::Destroy();
    MessageLog* log = MessageLog::GetInstance();
    EXPECT_FALSE(log->IsOpen());
    EXPECT_EQ(log->Path(), "");
    // Written after Destroy, so neither the old callback nor the closed file may change; both
    // still hold just the header.
    log->Write("after\n");
    EXPECT_EQ(received.messages, std::vector<std::string>{"New Log File \n"});
    EXPECT_EQ(ReadFileBytes(folder / "gone.log"), "New Log File \n");
}

TEST_F(MessageLogTest, PrintfUsesTheCLocaleAndCutsLongTexts)
{
    MessageLog* log = MessageLog::Open((folder / "printf").string(), &Collect, &received);
    log->Printf("Axis %d at %.2f\n", 1, 2.5);
    log->Printf("%s", std::string(2000, 'y').c_str());
    // The header line comes first, so the two printed texts are at index 1 and 2.
    ASSERT_EQ(received.messages.size(), 3u);
    EXPECT_EQ(received.messages[1], "Axis 1 at 2.50\n");
    // 2000 characters go in and 511 come out.
    EXPECT_EQ(received.messages[2], std::string(511, 'y'));
}

// Two threads write 200 lines each. A line mixing both letters, or one of the wrong length, would
// show that two writes had overlapped.
TEST_F(MessageLogTest, MessagesFromSeveralThreadsArriveWhole)
{
    MessageLog* log = MessageLog::Open((folder / "threads").string(), nullptr, nullptr);
    const std::string a = std::string(200, 'a') + "\n";
    const std::string b = std::string(200, 'b') + "\n";
    std::thread ta([&] {
        for (int i = 0; i < 200; ++i)
            log->Write(a);
    });
    std::thread tb([&] {
        for (int i = 0; i < 200; ++i)
            log->Write(b);
    });
    ta.join();
    tb.join();
    std::istringstream lines(ReadFileBytes(folder / "threads.log"));
    std::string line;
    std::getline(lines, line);
    // getline removes the newline but leaves the space before it.
    EXPECT_EQ(line, "New Log File ");
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(line == a.substr(0, 200) || line == b.substr(0, 200));
        ++count;
    }
    EXPECT_EQ(count, 400);
}

// A receiver another thread writes to while its owner lets the log go.
struct HeldReceiver
{
    // Guards the fields below, which the writer thread, the destroying thread and the test thread
    // share.
    std::mutex mutex;
    std::condition_variable changed;
    // Set by the callback once it runs; `released` is set by the test to let it finish.
    bool entered = false;
    bool released = false;
    std::vector<std::string> events;

    void Note(const std::string& event)
    {
        std::lock_guard lock(mutex);
        events.push_back(event);
    }
};

// Stays inside the callback until the test releases it, then records its end before returning, so
// the order of events shows whether Destroy waited.
void HoldInCallback(std::string, void* userData)
{
    auto* receiver = static_cast<HeldReceiver*>(userData);
    std::unique_lock lock(receiver->mutex);
    receiver->entered = true;
    receiver->changed.notify_all();
    receiver->changed.wait(lock, [receiver] { return receiver->released; });
    receiver->events.push_back("callback ended");
}

TEST_F(MessageLogTest, DestroyReturnsOnlyOnceNoThreadIsInTheCallbackAnyMore)
{
    HeldReceiver receiver;
    MessageLog* log = MessageLog::GetInstance();
    log->SetCallback(&HoldInCallback, &receiver);
    std::thread writer([log] { log->Write("from a worker\n"); });
    {
        // Waits until the writer is inside the callback; otherwise Destroy might run before there
        // was any call to wait for.
        std::unique_lock lock(receiver.mutex);
        receiver.changed.wait(lock, [&] { return receiver.entered; });
    }
    // Runs on its own thread, because Destroy blocks until the callback is released further down.
    std::future<void> destroyed = std::async(std::launch::async, [&] {
        MessageLog::Destroy();
        receiver.Note("destroyed");
    });
    // Time for a Destroy that does not wait to return.
    destroyed.wait_for(std::chrono::milliseconds(100));
    {
        // Up to here a Destroy that returned early would have noted "destroyed" first, and the
        // comparison below would fail.
        std::lock_guard lock(receiver.mutex);
        receiver.released = true;
    }
    receiver.changed.notify_all();
    // Both threads have to finish before `events` is read without its mutex.
    destroyed.get();
    writer.join();
    EXPECT_EQ(receiver.events, (std::vector<std::string>{"callback ended", "destroyed"}));
    // The receiver may go now: nothing reaches it any more.
    log->Write("later\n");
    EXPECT_EQ(receiver.events.size(), 2u);
}

} // namespace
} // namespace orbisk
