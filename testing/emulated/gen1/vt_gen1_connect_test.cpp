/*
 * Runs the controller's whole connect sequence against the emulated machine: identification lines,
 * firmware revision, stored parameters and load cell chips. Tests first put values or faults into
 * the emulator's memory and state, then connect and check the result, the fields filled in, the
 * lines sent and the message boxes shown. Connect gives 1 on success, 255 when the machine answers
 * but is refused for its firmware or a load cell chip, and -1 when the link fails, is too slow or
 * has no port. Later tests cover timing and the positions that must outlive a power cycle.
 */
#include "testing/emulated/gen1_fixture.h"

#include <bit>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace orbisk {
namespace {

using emulators::EmulatorFault;
using emulators::Gen1Chip;
using emulators::Gen1State;

// Writes straight into the emulator's memory, past the link, so preparing a test adds nothing to
// the line log.
class Gen1Connect : public Gen1Fixture
{
protected:
    // Parameter memory words of unit 1 as connect reads them.
    void StoreInt(int block, int word, int32_t value)
    {
        // The bytes go in low byte first, the order the driver reads them: 300000 is 0x000493E0
        // and is stored as E0 93 04 00.
        Machine([&](Gen1State&) {
            const int at = Gen1WordAddress(block, word);
            for (int i = 0; i < 4; ++i)
                Model().Memory(1, at + i) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        });
    }
    // A float is kept as its bit pattern in the same byte order, so it can share the integer path
    // without being rounded to a whole number.
    void StoreFloat(int block, int word, float value)
    {
        StoreInt(block, word, static_cast<int32_t>(std::bit_cast<uint32_t>(value)));
    }
    // The revision is taken from the third identification line. The change must come before
    // Connect, which reads the line once and keeps the number in m_FirmwareRevision.
    void SetFirmware(const std::string& line)
    {
        Machine([&line](Gen1State& s) { s.revision[2] = line; });
    }
};

TEST_F(Gen1Connect, ConnectsAndTakesTheLoadCellsFromTheirChips)
{
    StoreInt(0, 0, 300000);
    StoreInt(0, 1, 301000);
    StoreFloat(1, 0, 12.5f);
    StoreFloat(1, 1, 250000.0f); // out of range: replaced by 0
    StoreInt(3, 0, 365000);
    StoreInt(3, 1, 2001);
    StoreFloat(3, 2, 0.002f);
    // Block 5 holds a serial number and a factor for each cell, X in words 0 and 1, Y in words 2
    // and 3. A factor is used only if its serial number matches the cell's chip: 2001 matches for
    // X, but Y's chip says 2002, so the 999 entry leaves Y marked as invalid.
    StoreInt(5, 0, 2001);
    StoreFloat(5, 1, 31.0f);
    StoreInt(5, 2, 999); // another cell's calibration
    StoreFloat(5, 3, 29.0f);
    StoreInt(6, 0, 1);
    const size_t before = LineCount();
    ASSERT_EQ(m_Controller->Connect(), 1);
    EXPECT_TRUE(m_Controller->IsConnected());
    EXPECT_EQ(m_Controller->m_FirmwareRevision, 1700);
    EXPECT_EQ(m_Controller->m_IdentificationLines.size(), 4u);
    EXPECT_EQ(m_Controller->m_Origins[0], 300000);
    EXPECT_EQ(m_Controller->m_Origins[1], 301000);
    EXPECT_DOUBLE_EQ(m_Controller->m_LoadCells[0].zeroOffset, 12.5);
    EXPECT_DOUBLE_EQ(m_Controller->m_LoadCells[1].zeroOffset, 0.0);
    EXPECT_NE(m_Console.str().find("Y LoadCellZero error\n"), std::string::npos);
    EXPECT_EQ(m_Controller->m_HomePosition, 365000);
    // With these values the result is 65000 * 0.165 * 2 - 53500 = -32050, so a negative minimum
    // size is a normal outcome here.
    EXPECT_NEAR(m_Controller->m_MinimumSize, (365000 - 300000) * 0.165 * 2 - 53500.0, 0.01);

    const LoadCellRecord& x = m_Controller->m_LoadCells[0];
    EXPECT_EQ(x.serialNumber, 2001);
    EXPECT_DOUBLE_EQ(x.capacity, 1000.0);
    EXPECT_DOUBLE_EQ(x.calibrationFactor, 31.0); // the stored calibration of this cell
    EXPECT_EQ(m_Controller->m_LoadCells[1].serialNumber, 2002);
    EXPECT_FALSE(m_Controller->m_InvalidCalibration[0]);
    EXPECT_TRUE(m_Controller->m_InvalidCalibration[1]);
    EXPECT_NE(m_Console.str().find("\t10.0N, Ser.No. 2001\n"), std::string::npos);
    // The stored compensation of 0.002 is printed multiplied by 1000.
    EXPECT_NE(m_Console.str().find("System Stiffness Compensation\n\tum/N = 2.000\n"), std::string::npos);
    EXPECT_TRUE(Sent(before, "1G 32 24"));
    EXPECT_TRUE(Sent(before, "1FW 180")); // block 6 written back with 0
    EXPECT_TRUE(Sent(before, "4a 1"));
    EXPECT_TRUE(Boxes().empty());

    // The prompt for the cell without a calibration.
    m_Ui.QueueAnswer(IDYES);
    // X has a valid calibration, so the check asks about Y alone and shows one box. The answer has
    // to be queued before the call, as the prompt is answered while the call runs.
    m_Controller->CheckLoadCellCalibration();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].caption, "Invalid Load Cell Calibration");
}

// Both limits belong to the valid range: 5.0 and 100.0 pass, 4.9 and 100.5 do not. An invalid
// factor only sets the flag, and Connect still returns 1.
TEST_F(Gen1Connect, StoredFactorsOutsideFiveToHundredAreInvalid)
{
    struct Case
    {
        float factor;
        bool invalid;
    };
    for (const Case c : {Case{4.9f, true}, Case{5.0f, false}, Case{100.0f, false}, Case{100.5f, true}}) {
        // The serial number matches the X chip in each case, so the factor alone decides the flag.
        StoreInt(5, 0, 2001);
        StoreFloat(5, 1, c.factor);
        // A new controller for each case keeps the flag of one connect from being taken for the
        // result of the next.
        auto controller = MakeController();
        controller->SetPortName(m_Emulator->PortPath());
        ASSERT_EQ(controller->Connect(), 1);
        EXPECT_EQ(controller->m_InvalidCalibration[0], c.invalid) << c.factor;
        controller->Disconnect();
    }
}

// At revision 1399 the cells are not read from their chips: they get the serial numbers 1 and 2,
// and the capacity and factor set before Connect are kept.
TEST_F(Gen1Connect, OldFirmwareTakesTheLoadCellsFromTheSettings)
{
    SetFirmware("REV1.399");
    m_Controller->m_LoadCells[0].capacity = 500.0;
    m_Controller->m_LoadCells[0].calibrationFactor = 28.0;
    const size_t before = LineCount();
    ASSERT_EQ(m_Controller->Connect(), 1);
    EXPECT_EQ(m_Controller->m_FirmwareRevision, 1399);
    EXPECT_EQ(m_Controller->m_LoadCells[0].serialNumber, 1);
    EXPECT_EQ(m_Controller->m_LoadCells[1].serialNumber, 2);
    EXPECT_DOUBLE_EQ(m_Controller->m_LoadCells[0].capacity, 500.0);
    EXPECT_DOUBLE_EQ(m_Controller->m_LoadCells[0].calibrationFactor, 28.0);
    EXPECT_FALSE(Sent(before, "1M 0 P"));
}

TEST_F(Gen1Connect, AUniaxialSystemNeedsFirmwareSixteenHundred)
{
    struct Case
    {
        std::string revision;
        int result;
    };
    // The digits after the point count as a decimal fraction, so "1.60" is 1600 and ranks above
    // "1.599", although 60 is less than 599 as a whole number.
    for (const Case& c : {Case{"REV1.599", 255}, Case{"REV1.60", 1}}) {
        SetFirmware(c.revision);
        auto controller = MakeController();
        // The axis table must be set up before Connect, because the firmware limit checked there
        // depends on the kind of system.
        controller->BuildDefaultAxisTable(2);
        controller->SetPortName(m_Emulator->PortPath());
        EXPECT_EQ(controller->Connect(), c.result) << c.revision;
        EXPECT_EQ(controller->IsConnected(), c.result == 1);
        EXPECT_EQ(controller->Link().IsOpen(), c.result == 1);
        if (c.result != 1) {
            EXPECT_EQ(controller->Initialize(), -1); // a refused controller is never driven
        }
        controller->Disconnect();
    }
    // One box over both passes: the refused revision shows it, the accepted one adds none.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Torvanel requires firmware Rev 1.6 or higher\nPlease update firmware.\n");
}

// Damaged chip memory is reported as a failure, while a missing chip or a damaged ROM counts as
// not detected. The text begins with the axis of the cell, X for the first chip and Y for the
// second.
TEST_F(Gen1Connect, AFaultyIdentificationChipEndsTheConnectionWithItsBox)
{
    struct Case
    {
        std::function<void(Gen1State&)> fault;
        std::string text;
    };
    const Case cases[] = {
        {[](Gen1State& s) { s.chips[0].memory[127] ^= 0xFF; }, "XLoadCell ID Chip Failure\n"},
        {[](Gen1State& s) { s.chips[1].present = false; }, "YLoadCell ID Chip Not Detected\n"},
        {[](Gen1State& s) { s.chips[0].rom[7] ^= 0x01; }, "XLoadCell ID Chip Not Detected\n"},
    };
    for (const Case& c : cases) {
        // Both chips are rebuilt before each fault, since a flipped byte or a removed chip would
        // otherwise stay for the following cases.
        Machine([&c](Gen1State& s) {
            s.chips = {Gen1Chip::Make(2001, 30.0f, 1000.0f), Gen1Chip::Make(2002, 30.0f, 1000.0f)};
            c.fault(s);
        });
        HeadlessUiService ui;
        auto controller = MakeController();
        controller->SetUiService(&ui);
        controller->SetPortName(m_Emulator->PortPath());
        EXPECT_EQ(controller->Connect(), 255);
        EXPECT_FALSE(controller->IsConnected());
        EXPECT_FALSE(controller->Link().IsOpen());
        ASSERT_EQ(ui.Questions().size(), 1u);
        EXPECT_EQ(ui.Questions()[0].caption, "LOAD CELL COMMUNICATION ERROR:  ");
        EXPECT_EQ(ui.Questions()[0].text.rfind(c.text, 0), 0u) << ui.Questions()[0].text;

        // Told to ignore such errors, the settings' values stay in use.
        auto ignoring = MakeController();
        // The same fault is still in place, and this controller shares the box service, so a count
        // that stays at 1 shows that no second box came up.
        ignoring->m_IgnoreLoadCellErrors = true;
        ignoring->SetUiService(&ui);
        ignoring->SetPortName(m_Emulator->PortPath());
        EXPECT_EQ(ignoring->Connect(), 1);
        EXPECT_EQ(ui.Questions().size(), 1u);
        ignoring->Disconnect();
    }
}

// The faults fall at different stages of the connect, from the first line to the reading of a
// chip, and each must end the same way: -1, link closed, one box.
TEST_F(Gen1Connect, EveryLinkFaultEndsTheConnectionWithOneBoxAndNoHang)
{
    struct Case
    {
        std::function<void(Gen1State&)> fault;
        const char* what;
        int32_t status; // 0: any failed read
    };
    // Line numbers count from 0, so shortFromLine = 2 starts with the third line. The last case
    // has an empty function, which the loop takes as the sign to drop the link instead.
    const Case cases[] = {
        {[](Gen1State& s) { s.silentFromLine = 0; }, "silent", SERIAL_READ_TIMEOUT},
        {[](Gen1State& s) { s.shortFromLine = 2; }, "short replies from the third", SERIAL_READ_TIMEOUT},
        {[](Gen1State& s) { s.silentFromLine = 12; }, "silent while reading the memory", SERIAL_READ_TIMEOUT},
        {[](Gen1State& s) { s.silentFromLine = 40; }, "silent while reading a chip", SERIAL_READ_TIMEOUT},
        {[](Gen1State& s) {
             s.errorNumber = 5;
             s.errorAtLine = 1;
         },
         "an error reply to a revision line", 1024},
        {{}, "link dropped", 0},
    };
    for (const Case& c : cases) {
        // A fresh emulator starts its line count again and forgets the last fault, so the line
        // numbers above hold for each case.
        StartEmulator();
        if (c.fault)
            Machine(c.fault);
        else
            m_Emulator->InjectFault(EmulatorFault::DropLink, 1);
        HeadlessUiService ui;
        auto controller = MakeController();
        controller->SetUiService(&ui);
        controller->SetPortName(m_Emulator->PortPath());
        EXPECT_EQ(controller->Connect(), -1) << c.what;
        // A dropped link can surface as more than one kind of failed read, so that case asks only
        // for a status other than 0.
        if (c.status != 0)
            EXPECT_EQ(controller->m_LinkStatus, c.status) << c.what;
        else
            EXPECT_NE(controller->m_LinkStatus, 0) << c.what;
        EXPECT_FALSE(controller->IsConnected());
        EXPECT_FALSE(controller->Link().IsOpen());
        ASSERT_EQ(ui.Questions().size(), 1u) << c.what;
        EXPECT_EQ(ui.Questions()[0].text.rfind("Torvanel Communication Error", 0), 0u);
        controller->Disconnect();
    }
}

// A controller that answers every command, a second late, would hold the
// connect for minutes: it is refused with that reason after its first replies.
TEST_F(Gen1Connect, AControllerThatAnswersSlowlyIsRefusedWithThatReason)
{
    emulators::EmulatorOptions options;
    // One second is far below the 20 s reply wait set below, so no single read times out and the
    // refusal has to come from the pace of the replies.
    options.replyDelayMs = 1000;
    StartEmulator(options);
    HeadlessUiService ui;
    auto controller = MakeController();
    controller->SetUiService(&ui);
    controller->SetPortName(m_Emulator->PortPath());
    // The connect wait of a real controller, 20 s a reply.
    controller->SetByteTimeoutMs(20000);
    // Timed on the controller's own clock, on which the driver waits for
    // its replies: within the first reply wait, not after many.
    const int64_t start = m_Emulator->RunTimeMs();
    EXPECT_EQ(controller->Connect(), -1);
    const int64_t ms = m_Emulator->RunTimeMs() - start;
    std::cout << "Refused after " << ms << " ms of the controller's own time\n";
    EXPECT_LT(ms, 20000) << "refused after " << ms << " ms of the controller's own time";
    EXPECT_FALSE(controller->IsConnected());
    EXPECT_EQ(controller->LinkFaultText(),
              "vtGen1 on " + m_Emulator->PortPath() + ": replies too slow to connect");
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text.rfind("Torvanel Communication Error", 0), 0u);
    controller->Disconnect();
}

// A healthy controller that a busy computer kept from answering (its
// emulator's thread held for 2.5 s as the connect begins) is not refused as
// slow: its replies are timed on the emulator's own running time.
TEST_F(Gen1Connect, AControllerABusyComputerHeldUpIsNotTakenForASlowOne)
{
    m_Controller->SetByteTimeoutMs(20000);
    // Written by the connecting thread and read only after the inner scope has joined it, so a
    // plain int is enough.
    int connected = 0;
    {
        // The lock is taken before the thread starts, so the emulator is already held when the
        // first command arrives.
        auto held = m_Emulator->LockModel();
        std::jthread connecting([&] { connected = m_Controller->Connect(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        // This has to come before the scope ends: the thread is destroyed first and joins there,
        // and with the model still locked it would be waiting for replies that cannot come.
        held.unlock();
    }
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(m_Controller->LinkFaultText(), "");
}

// A port that cannot be opened also gives -1, like a link fault, but has its own box text.
TEST_F(Gen1Connect, NoPortGivesTheNotDetectedBox)
{
    m_Controller->SetPortName("/dev/ttyNOSUCHPORT");
    EXPECT_EQ(m_Controller->Connect(), -1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Torvanel Not Detected\n", 0), 0u);
}

TEST_F(Gen1Connect, StoredPositionsSurviveAPowerCycle)
{
    // The process number keeps test processes that run at the same time from sharing one memory
    // file. The path is set before StartEmulator, and a file left over from an earlier run is
    // removed, so the machine starts with nothing stored.
    m_MemoryFile =
        std::filesystem::temp_directory_path() / ("gen1_memory_" + std::to_string(::getpid()) + ".bin");
    std::filesystem::remove(m_MemoryFile);
    StartEmulator();
    m_Controller = MakeController();
    ASSERT_TRUE(m_Controller->AutoDetect(m_Ports));
    ASSERT_EQ(m_Controller->Connect(), 1);
    ASSERT_EQ(m_Controller->Initialize(), 1);
    // Nothing stored yet: the sizes are marked as not established.
    EXPECT_TRUE(Sent(0, "0Z 2000000000 2000000000"));
    EXPECT_EQ(m_Controller->MoveTableCapacity(), 399);

    // The machine moves, then the program ends: the positions are stored.
    Machine([](Gen1State& s) {
        s.machine.SetCounter(0, 401000);
        s.machine.SetCounter(1, 402000);
        s.machine.SetCounter(2, 403000);
        s.machine.SetCounter(3, 404000);
    });
    // Disconnect is what stores the positions, so it must come after the counters are set and
    // before the emulator is replaced.
    m_Controller->Disconnect();

    // Power cycle: the motors' counters start again, the memory stays.
    StartEmulator();
    // With the counters at 0, the positions found below can come only from the stored memory.
    Machine([](Gen1State& s) {
        for (int m = 0; m < 4; ++m)
            s.machine.SetCounter(m, 0);
    });
    auto again = MakeController();
    ASSERT_TRUE(again->AutoDetect(m_Ports));
    ASSERT_EQ(again->Connect(), 1);
    const size_t before = LineCount();
    ASSERT_EQ(again->Initialize(), 1);
    // Counters 0 to 3 belong to motors 4 to 7. Motor 5 therefore gets 401000 from motor 4 and not
    // its own 402000, and motor 7 gets 403000 in place of 404000.
    const std::vector<std::string> lines = LinesSince(before);
    // Disconnect stores X+ and Y+ mirrored from X- and Y-.
    for (const char* restored : {"4O 401000", "5O 401000", "6O 403000", "7O 403000"})
        EXPECT_TRUE(Sent(before, restored)) << restored;
    // Reading a motor back shows that the machine took the restored count, not just that the
    // command was sent.
    int32_t count = 0;
    ASSERT_EQ(again->ReadStepCount(6, count), 0);
    EXPECT_EQ(count, 403000);
    EXPECT_TRUE(Sent(before, "0R 165"));
    EXPECT_TRUE(Sent(before, "0X -1"));
    again->Disconnect();
    std::filesystem::remove(m_MemoryFile);
}

} // namespace
} // namespace orbisk
