/*
 * Tests that read and write collection files through one CollectionFile and compare what comes
 * back with exact values, messages and bytes. The fixture's tests write small hardware, template
 * and test files into a temporary folder, load them into a shared collection, then look at its
 * fields or save it and compare the text. Much of the checking is on the findings: errors go with
 * an answer of 0, notices with an answer of 1, and both name the file and line. The last two tests
 * stand outside the fixture and cover the probing of template headers and the collection's device
 * lookups and time stamps.
 */
#include "collections/collection_file.h"

#include "collections/collect_veltrane_biaxial.h"
#include "collections/machine_fit.h"
#include "collections/not_present_device.h"
#include "devices/accessories/keyence_gt.h"
#include "devices/gen2/nubrenta.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/vt_controller.h"
#include "platform/message_log.h"
#include "platform/serial_port_list.h"

#include "testing/log_capture.h"
#include "testing/machine_codes_guard.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace orbisk {
namespace {

namespace fs = std::filesystem;

using test::LogCapture;
using test::ReadFileBytes;

// Binary mode keeps the tabs, line ends and non-ASCII bytes of the text exactly as given, which
// the byte comparisons depend on. The stream is a temporary, so it is flushed and closed at the
// end of the statement and the file is complete before a Load follows.
void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Members are destroyed in reverse order of declaration, so the machine codes guard, declared
// first, puts the process-wide codes back after the collection and its devices are gone. Keep it
// ahead of the other members.
class CollectionFileTest : public ::testing::Test
{
    // Connecting reports the machine process-wide: start from none and put back what was there.
    orbisk::test::MachineCodesGuard m_MachineCodes;

protected:
    void SetUp() override
    {
        // The process number keeps test processes running side by side out of each other's files.
        // Within one process the name is the same for each test, so a test relies on TearDown
        // having emptied the place before it.
        folder = fs::temp_directory_path() / ("collection_file_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The last word read is dropped here, since these tests judge by the answer, the collection
    // and the findings. Repeated calls hand in the same file and collection, so a loop of cases
    // also checks that findings and settings of an earlier load do not leak into the next.
    int32_t Load(const fs::path& hardware, const fs::path& test, bool newTest = false)
    {
        std::string token;
        return file.Load(collection, hardware, test, token, newTest);
    }

    fs::path folder;
    CollectionFile file;
    // Filled by Load and kept between calls. After a Load that answers 0 it may be empty, so tests
    // look into it only once the answer has been checked.
    std::unique_ptr<Collection> collection;
    // The shared hardware file of the test data. The tests below rely on it describing a planar
    // biaxial machine with a controller under identifier 1.
    const fs::path hardware = orbisk::test::TestDataDir() / "Hardware.ini";
};

TEST_F(CollectionFileTest, TemplateRoundTripsByteForByte)
{
    const fs::path source = orbisk::test::TestDataDir() / "template.tmt";
    ASSERT_EQ(Load(hardware, source), 1);
    EXPECT_EQ(collection->m_Version, 1.0);
    EXPECT_EQ(collection->m_OpticsCode, 1);
    EXPECT_EQ(collection->m_Protocol.GetSetCount(), 2);
    EXPECT_EQ(collection->GetAxisDirection(1), -1.0);
    // Parameters just loaded must compare equal to the saved copy taken with them, or a freshly
    // opened template would count as edited.
    EXPECT_FALSE(
        collection->m_Parameters.IsChanged(collection->m_SavedParameters, kBiaxialCollectionType, 2));
    const fs::path copy = folder / "copy.tmt";
    ASSERT_EQ(file.SaveTemplate(copy, *collection), 1);
    // The whole file is compared, so the order of sections, the tabs, the blank lines and the
    // number formats are all part of what the writer must keep. A change to any of them shows up
    // here.
    EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(source));
}

// A template from the other platform carries its names as Windows-1252 bytes:
// they read as UTF-8 and are written back in UTF-8, as every name is,
// whether the code page holds its letters or not.
TEST_F(CollectionFileTest, Windows1252NamesReadAsUtf8AndEveryNameIsWrittenInUtf8)
{
    const std::string original = ReadFileBytes(orbisk::test::TestDataDir() / "template.tmt");
    // The degree sign of a column name, and the set and series names given.
    const auto replaced = [&original](const std::string& degree, const std::string& set,
                                      const std::string& series) {
        // Builds both the input and the expected output from the same template, so that the two
        // differ in nothing but the three names. Each search text is replaced at its first place
        // only, and a space inside a name is given as [_], the form the file uses.
        std::string text = original;
        for (const auto& [from, to] :
             {std::pair{std::string("Temperature_\xC2\xB0"), "Temperature_" + degree},
              std::pair{std::string("Step[_]one\t"), set + "\t"},
              std::pair{std::string("Series\t2\tY\t"), "Series\t2\t" + series + "\t"}}) {
            const size_t at = text.find(from);
            // A search text that is gone from the template data is reported here. The check below
            // it is still needed, because replace throws when it is given npos as a position.
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                text.replace(at, from.size(), to);
        }
        return text;
    };
    const fs::path source = folder / "windows.tmt";
    // The literals are split because a hex escape takes in as many hex digits as follow it: \xB0
    // directly followed by C would be read as one number, and so would \xE4 followed by the f of
    // fig. Joining the pieces changes the bytes or fails to compile.
    WriteFile(source, replaced("\xB0",
                               "Dehnung[_]37\xB0"
                               "C",
                               "K\xE4"
                               "fig"));
    ASSERT_EQ(Load(hardware, source), 1);
    // The single byte B0 comes back as the two bytes C2 B0, and [_] as a space. The series name
    // below goes the same way, from E4 to C3 A4.
    EXPECT_EQ(collection->m_Protocol.GetSetName(0), "Dehnung 37\xC2\xB0"
                                                    "C");
    EXPECT_EQ(collection->m_Charts.at(2)->m_Series.at(1).name, "K\xC3\xA4"
                                                               "fig");
    ASSERT_EQ(file.SaveTemplate(folder / "copy.tmt", *collection), 1);
    EXPECT_EQ(ReadFileBytes(folder / "copy.tmt"), replaced("\xC2\xB0",
                                                           "Dehnung[_]37\xC2\xB0"
                                                           "C",
                                                           "K\xC3\xA4"
                                                           "fig"));

    // A name the code page cannot hold is written and read back the same way.
    collection->m_Protocol.GetSet(0)->name = "\xCF\x83 37\xC2\xB0"
                                             "C";
    ASSERT_EQ(file.SaveTemplate(folder / "greek.tmt", *collection), 1);
    EXPECT_EQ(ReadFileBytes(folder / "greek.tmt"), replaced("\xC2\xB0",
                                                            "\xCF\x83[_]37\xC2\xB0"
                                                            "C",
                                                            "K\xC3\xA4"
                                                            "fig"));
    // The saved bytes are valid UTF-8 and must be taken as such. Converting them again as
    // Windows-1252 would turn each multi-byte letter into several characters, and the name would
    // grow with each round of loading and saving.
    ASSERT_EQ(Load(hardware, folder / "greek.tmt"), 1);
    EXPECT_EQ(collection->m_Protocol.GetSetName(0), "\xCF\x83 37\xC2\xB0"
                                                    "C");
}

TEST_F(CollectionFileTest, TestFileTakesItsHardwareFromTheHardwareFileOnly)
{
    const fs::path test = folder / "Run1.tst";
    // The test file names a device 7 on purpose, while the hardware file has device 1. The headers
    // and the device section must be passed over without stopping the reading, so that the
    // controls after them still arrive.
    WriteFile(test, "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\nBEGIN_DEVICES\n7\tvtVirtual\n"
                    "BEGIN_BLOCK\nBEGIN_HEADER 9 9 9 9\nBEGIN_CONTROLS\nSampleSizeX_um\t1234\n");
    ASSERT_EQ(Load(hardware, test), 1);
    ASSERT_EQ(collection->m_Devices.size(), 1u);
    // Identifier 1 proves the device came from the hardware file; a 7 here would mean that the
    // test file's own device section was used. The test name below is the file name without its
    // extension, and the folder is where the file lies.
    EXPECT_EQ(collection->m_Devices.begin()->first, 1);
    EXPECT_EQ(collection->m_Parameters.m_SampleSizeX_um, 1234);
    EXPECT_EQ(collection->m_TestName, "Run1");
    EXPECT_EQ(collection->m_TestFolder, folder);
}

TEST_F(CollectionFileTest, LoadFailures)
{
    LogCapture log;
    // The answer -2 is kept for a hardware file that cannot be opened, so a caller can tell it
    // from a file that opens and is refused, which answers 0.
    EXPECT_EQ(Load(folder / "missing.ini", folder / "a.tst"), -2);
    EXPECT_EQ(log.Count("Cannot open input file.\n"), 1u);

    // The device section itself is well formed; what the file lacks is the BEGIN_FILE header, and
    // without it there is no collection type to build from.
    WriteFile(folder / "nofile.ini", "BEGIN_DEVICES\n1\tvtVirtual\n");
    EXPECT_EQ(Load(folder / "nofile.ini", folder / "a.tst", true), 0);

    // A type without a collection class leaves no collection to use.
    WriteFile(folder / "other.ini", "BEGIN_FILE\nCollection Biaxial\nBEGIN_DEVICES\n1\tvtVirtual\n");
    EXPECT_EQ(Load(folder / "other.ini", folder / "a.tst", true), 0);
    EXPECT_FALSE(collection);

    WriteFile(folder / "words.ini", "BEGIN_FILE\nCollection VeltraneBiaxial\nstray\nBEGIN_DEVICES\n");
    WriteFile(folder / "bad.tst", "BEGIN_CONTROLS\nZoom 2\n");
    EXPECT_EQ(Load(folder / "words.ini", folder / "absent.tst"), 0);
}

TEST_F(CollectionFileTest, UnrecognisedNameKeepsTheIdForTheNextName)
{
    LogCapture log;
    // After identifier 1 the word Foo is tried as a device name and refused, and the next word on
    // the same line, vtGen2, is tried for the same identifier. The entry therefore becomes device
    // 1 of type 66 with one warning, and not a skipped entry.
    WriteFile(folder / "hw.ini", "BEGIN_FILE\nCollection VeltraneBiaxial\nBEGIN_DEVICES\n1 Foo vtGen2\tCOM3\n"
                                 "BEGIN_DISPLAYS\n1\tVideo\t1\tLiveVideo\t640\t480\t0\t0\n");
    ASSERT_EQ(Load(folder / "hw.ini", folder / "a.tst", true), 1);
    EXPECT_EQ(log.Count("Unrecognized Device Name in Data File: Foo\n"), 1u);
    EXPECT_EQ(file.GetWarnings(), std::vector<std::string>{"Unrecognized Device Name in Data File: Foo"});
    ASSERT_EQ(collection->m_Devices.count(1), 1u);
    EXPECT_EQ(collection->m_Devices.at(1)->GetDeviceType(), 66);
    EXPECT_EQ(collection->m_Devices.at(1)->GetTypeName(), "vtGen2");
    EXPECT_EQ(collection->m_Displays.size(), 1u);
}

// An entry whose line names no known kind is skipped alone: the entries and
// sections after it are read.
TEST_F(CollectionFileTest, UnknownEntrySkipsOnlyItsLine)
{
    // No word of entry 2 is a known device, so FooStage, COM3 and 9 are each tried and warned
    // about before the entry is given up. The search has to stop at the line end: going on, it
    // would use up the 1 that begins the next entry and lose vtVirtual with it.
    WriteFile(folder / "hw.ini",
              "BEGIN_FILE\nCollection VeltraneBiaxial\nBEGIN_DEVICES\n2\tFooStage\tCOM3\t9\n"
              "1\tvtVirtual\nBEGIN_CAMERAS\n5\tFooCamera\t640 480\n1\tVirtualCamera\n"
              "BEGIN_DISPLAYS\n1\tVideo\t1\tLiveVideo\t640\t480\t0\t0\n");
    ASSERT_EQ(Load(folder / "hw.ini", folder / "a.tst", true), 1);
    EXPECT_EQ(collection->m_Devices.size(), 1u);
    EXPECT_EQ(collection->m_Devices.count(1), 1u);
    ASSERT_EQ(collection->m_Cameras.size(), 1u);
    EXPECT_EQ(collection->m_Cameras.count(1), 1u);
    EXPECT_EQ(collection->m_Displays.size(), 1u);
    // The list is compared whole, so it fixes the order too: one warning for each word tried, then
    // the line that names the skipped entry, first for the devices and then for the cameras.
    EXPECT_EQ(
        file.GetWarnings(),
        (std::vector<std::string>{
            "Unrecognized Device Name in Data File: FooStage", "Unrecognized Device Name in Data File: COM3",
            "Unrecognized Device Name in Data File: 9", "Device entry 2 skipped.",
            "Unrecognized Camera Name in Data File: FooCamera", "Unrecognized Camera Name in Data File: 640",
            "Unrecognized Camera Name in Data File: 480", "Camera entry 5 skipped."}));
}

// A hardware "file" that is a device or a huge file is not read.
TEST_F(CollectionFileTest, OnlyRegularFilesOfASaneSizeAreRead)
{
    // The path opens without trouble but would give bytes without end, so the kind of file has to
    // be checked before reading. The answer is the same -2 as for a file that cannot be opened,
    // and the warning tells the reason.
    EXPECT_EQ(Load("/dev/zero", folder / "a.tst", true), -2);
    EXPECT_EQ(file.GetWarnings(), std::vector<std::string>{"/dev/zero is not a regular file."});
    {
        // The inner block closes the stream before the file is resized, so the header text is on
        // disk first and no later flush touches the file.
        std::ofstream big(folder / "big.ini", std::ios::binary);
        big << "BEGIN_FILE\n";
    }
    // One byte over the limit: 16 * 1024 * 1024 + 1 = 16777217. The file begins with a proper
    // header, so its size is the one thing that can have it refused.
    fs::resize_file(folder / "big.ini", CollectionFile::kMaxFileBytes + 1);
    EXPECT_EQ(Load(folder / "big.ini", folder / "a.tst", true), -2);
    ASSERT_EQ(file.GetWarnings().size(), 1u);
    EXPECT_NE(file.GetWarnings()[0].find("too large"), std::string::npos);
}

TEST_F(CollectionFileTest, KindsWithoutDriverLoadAsNotPresent)
{
    WriteFile(folder / "hw.ini", "BEGIN_FILE\nCollection VeltraneBiaxial\nBEGIN_DEVICES\n1\tvtVirtual\n"
                                 "4\tBKMultimeter\tCOM9\t1\n");
    ASSERT_EQ(Load(folder / "hw.ini", folder / "a.tst", true), 1);
    std::ostringstream out;
    collection->m_Devices.at(4)->WriteSettings(out);
    // The entry's words are kept and written back as they came, so that loading and saving the
    // hardware file does not lose a device this program cannot drive. Connecting to it answers -1
    // instead.
    EXPECT_EQ(out.str(), "4\tBKMultimeter\tCOM9\t1\n");
    EXPECT_EQ(collection->m_Devices.at(4)->Connect(), -1);
    CollectionRemoveDevice(4, *collection);
    // The second removal is deliberate: taking out an identifier that is no longer there must do
    // nothing, so callers need not look first.
    CollectionRemoveDevice(4, *collection);
    EXPECT_EQ(collection->m_Devices.count(4), 0u);
    EXPECT_EQ(collection->DetectDevicePorts(), 1);
}

TEST_F(CollectionFileTest, TheFirstGenerationIsFoundOnItsAdapter)
{
    // No second-generation port, the FTDI adapter present: the auto-detected
    // controller is the first generation.
    SetSerialPortList(std::make_shared<FixedSerialPortList>(
        std::vector<SerialPortInfo>{{"", "", "", "FTDIBUS\\VID_0403+PID_6001", true, "", "/dev/ttyUSB0"}}));
    WriteFile(folder / "hw.ini",
              "BEGIN_FILE\nCollection VeltraneBiaxial\nBEGIN_DEVICES\n1\tPryllox5000\tAutoDetectCOM"
              "\tLoadcellX\t1000\t30\n\tPreloadEx 2 100 100 3 5 8 100\n");
    ASSERT_EQ(Load(folder / "hw.ini", folder / "a.tst", true), 1);
    // The port list is process-wide, so the fixed one is taken out as soon as the load has used
    // it; from here on the test reads just the controller already made.
    SetSerialPortList(nullptr);
    auto* controller = collection->GetController();
    ASSERT_NE(controller, nullptr);
    // The entry is written as Pryllox5000, yet the controller made is vtGen1 with type 67. With
    // AutoDetectCOM the ports found decide the class, not the name in the file.
    EXPECT_EQ(controller->GetDeviceType(), 67);
    EXPECT_EQ(controller->GetTypeName(), "vtGen1");
    EXPECT_EQ(controller->GetAxisCount(), 2);
}

TEST_F(CollectionFileTest, SecondGenerationLoopSettings)
{
    WriteFile(folder / "hw.ini",
              "BEGIN_FILE\nCollection VeltraneBiaxial\nBEGIN_DEVICES\n1\tvtGen2\tAutoDetectCOM\n");
    // The count 2 is followed by 2 x 10 values. Each axis has a position loop and then a load
    // loop, and each loop is a mode, a factor and three gains: 1 1.5 2 3 4 is the position loop of
    // the first axis and 4 1 0.4 0.5 0.6 the load loop of the second. The checks below pick values
    // from both ends of the line, so a shift by one would show.
    WriteFile(folder / "t.tmt", "BEGIN_HARDWAREOPTS\nMotionControlAdvancedSettings 2 1 1.5 2 3 4 2 1 5 6 7 "
                                "3 1 0.1 0.2 0.3 4 1 0.4 0.5 0.6\nBEGIN_CONTROLS\n");
    ASSERT_EQ(Load(folder / "hw.ini", folder / "t.tmt"), 1);
    auto* gen2 = dynamic_cast<vtGen2*>(collection->GetController());
    ASSERT_NE(gen2, nullptr);
    EXPECT_EQ(gen2->m_Loops[0].position.mode, 1);
    EXPECT_EQ(gen2->m_Loops[0].position.factor, 1.5);
    EXPECT_EQ(gen2->m_Loops[1].load.gains[2], 0.6);
    // The test gives the controller its two axes by hand before saving; the line expected back
    // begins with the count 2 and carries the same 20 values in the same order.
    gen2->m_Axes.resize(2);
    ASSERT_EQ(file.SaveTemplate(folder / "out.tmt", *collection), 1);
    EXPECT_NE(
        ReadFileBytes(folder / "out.tmt")
            .find("MotionControlAdvancedSettings 2 1 1.5 2 3 4 2 1 5 6 7 3 1 0.1 0.2 0.3 4 1 0.4 0.5 0.6\n"),
        std::string::npos);
    EXPECT_EQ(ReadFileBytes(folder / "out.tmt").find("IdleCurrent"), std::string::npos);
}

TEST_F(CollectionFileTest, MicroTesterControllerKeepsItsBlock)
{
    WriteFile(folder / "hw.ini", "BEGIN_FILE\nCollection VeltraneBiaxial\nBEGIN_DEVICES\n"
                                 "1\tNubrenta\tCOM3\tTemperature\t36.5\tNoHeater\n");
    ASSERT_EQ(Load(folder / "hw.ini", folder / "a.tst", true), 1);
    auto* tester = dynamic_cast<CNubrenta*>(collection->m_Devices.at(1).get());
    ASSERT_NE(tester, nullptr);
    EXPECT_EQ(tester->GetDeviceType(), 69);
    std::ostringstream out;
    tester->WriteSettings(out);
    // Auto-detection stays on, as for every second-generation controller.
    EXPECT_EQ(out.str(), "1\tNubrenta\tCOM3\tAutoDetectCOM\tTemperature\t36.5\tNoHeater\n");
}

TEST_F(CollectionFileTest, HardwarePartOmitsAbsentSections)
{
    WriteFile(folder / "hw.ini", "BEGIN_FILE\nCollection VeltraneBiaxial\nBEGIN_DEVICES\n1\tvtVirtual\n");
    ASSERT_EQ(Load(folder / "hw.ini", folder / "a.tst", true), 1);
    ASSERT_EQ(file.SaveHardware(folder / "out.ini", *collection), 1);
    // The input has no version and no block mark, yet the output has both: the header and
    // BEGIN_BLOCK are written in any case, while sections for cameras, displays and the like
    // appear only when there is something in them.
    EXPECT_EQ(ReadFileBytes(folder / "out.ini"),
              "BEGIN_FILE\n\tVersion 1.0\n\tCollection "
              "VeltraneBiaxial\n\nBEGIN_BLOCK\n\nBEGIN_DEVICES\n1\tvtVirtual\n");
}

TEST_F(CollectionFileTest, ASimulatedRigKeepsOnlyItsNameWhateverItWasGiven)
{
    // The text is laid out exactly as the writer does it, blank lines and tabs included, because
    // the saved file is compared with this same string at the end.
    const std::string text = "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneTamplor\n\nBEGIN_BLOCK\n"
                             "\nBEGIN_SIMULATEDRIG\n\tstage-piezo\n"
                             "\nBEGIN_DISPLAYS\n1\tVideo\t1\tLiveVideo\t640\t480\t0\t0\n";
    WriteFile(folder / "hw.ini", text);
    ASSERT_EQ(Load(folder / "hw.ini", folder / "a.tst", true), 1);
    EXPECT_EQ(collection->m_Type, kMicroCompressionCollectionType);
    EXPECT_EQ(collection->m_SimulatedRig, "stage-piezo");
    EXPECT_TRUE(collection->m_Devices.empty());
    ASSERT_EQ(collection->m_Displays.size(), 1u);
    // The devices the program gives the rig are not written back.
    auto sensor = std::make_unique<KeyenceGT>();
    sensor->SetId(1);
    sensor->SetPortName("/dev/pts/9");
    // Stands for a device the program adds to the rig while running. Writing it would put a device
    // section with a passing port name into the hardware file, beside the rig's name.
    collection->m_Devices.emplace(1, std::move(sensor));
    ASSERT_EQ(file.SaveHardware(folder / "out.ini", *collection), 1);
    EXPECT_EQ(ReadFileBytes(folder / "out.ini"), text);
}

TEST_F(CollectionFileTest, FailedWritesReportFailureAndKeepTheOldFile)
{
    ASSERT_EQ(Load(hardware, orbisk::test::TestDataDir() / "template.tmt"), 1);
    // Folders that do not exist are not made on the way; the save fails and reports -1.
    EXPECT_EQ(file.Save(folder / "no" / "such" / "folder.tst", *collection), -1);
    // A folder nobody may write into, root included.
    EXPECT_EQ(file.SaveTemplate("/proc/self/template.tmt", *collection), -1);
    EXPECT_EQ(file.SaveHardware("/proc/self/Hardware.ini", *collection), -1);
    // A set name that would not read back: nothing replaces the earlier file.
    WriteFile(folder / "kept.tst", "earlier");
    // A name that starts with BEGIN would be taken for a section keyword when the file is read
    // again, so the collection cannot be written. The save has to find this out before it touches
    // the file already there.
    collection->m_Protocol.GetSet(0)->name = "BEGIN trouble";
    EXPECT_EQ(file.Save(folder / "kept.tst", *collection), -1);
    EXPECT_EQ(ReadFileBytes(folder / "kept.tst"), "earlier");
    // A failed save must also clear up after itself: no half-written .part file may stay beside
    // the kept one.
    EXPECT_FALSE(fs::exists(folder / "kept.tst.part"));
}

TEST_F(CollectionFileTest, SavingOverAFileKeepsItsPermissions)
{
    ASSERT_EQ(Load(hardware, orbisk::test::TestDataDir() / "template.tmt"), 1);
    const fs::path shared = folder / "shared.tmt";
    WriteFile(shared, "earlier");
    const auto groupWritable =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write;
    // Owner and group may read and write, 0660 in octal, which is unlikely to be what a newly made
    // file gets by default. The check after saving would therefore notice a replacement that does
    // not take over the old file's permissions.
    fs::permissions(shared, groupWritable);
    ASSERT_EQ(file.SaveTemplate(shared, *collection), 1);
    EXPECT_EQ(fs::status(shared).permissions(), groupWritable);
    EXPECT_NE(ReadFileBytes(shared), "earlier");

    // A file kept read-only is not replaced (root may write anything).
    fs::permissions(shared, fs::perms::owner_read);
    // Root is not held back by file permissions, so the refusal can be expected of ordinary users
    // alone; test runs in containers often are root.
    if (::geteuid() != 0) {
        EXPECT_EQ(file.SaveTemplate(shared, *collection), -1);
        EXPECT_EQ(fs::status(shared).permissions(), fs::perms::owner_read);
    }
    fs::permissions(shared, fs::perms::owner_all);
}

TEST_F(CollectionFileTest, BiaxialFileWithoutControllerLoadsAndSaves)
{
    LogCapture log;
    WriteFile(folder / "hw.ini", "BEGIN_FILE\nCollection VeltraneBiaxial\nBEGIN_DISPLAYS\n1\tConsole\n");
    // SyncPulseDivisor is a controller's setting, and there is no controller to give it to. The
    // load must still succeed and reach the controls after it, leaving just a "not found" line in
    // the log.
    WriteFile(folder / "t.tmt",
              "BEGIN_HARDWAREOPTS\nSyncPulseDivisor 5\nBEGIN_CONTROLS\nSystemCompensation 1\n");
    ASSERT_EQ(Load(folder / "hw.ini", folder / "t.tmt"), 1);
    EXPECT_EQ(collection->GetController(), nullptr);
    EXPECT_EQ(collection->m_Parameters.m_SystemCompensation, 1);
    EXPECT_GE(log.Count("not found\n"), 1u);
    ASSERT_EQ(file.SaveTemplate(folder / "out.tmt", *collection), 1);
    // With no controller to ask, the hardware options section is written with its heading and no
    // settings, and the controls follow. A reader of the file thus finds the same order of
    // sections as usual.
    EXPECT_NE(ReadFileBytes(folder / "out.tmt").find("\nBEGIN_HARDWAREOPTS\n\n\nBEGIN_CONTROLS\n"),
              std::string::npos);
}

TEST_F(CollectionFileTest, HardwareOptionsOrder)
{
    struct Case
    {
        const char* body;
        // What the controller must hold after the load. Velocity and acceleration are looked up
        // for the sixth axis, so a setting that reaches only the first few axes does not pass.
        int32_t kx, ky, velocity, acceleration;
        double direction0;
    };
    // The gains fit value x 100 / scale: 150 without a scale gives 15000, 2 with a closing 100
    // stays 2, and 2 with a closing 1 gives 200. Velocity 12 is held to 10 and acceleration 0 is
    // raised to 1. COMPRESSION after the directions turns direction 0 from 1 to -1. In the
    // seven-axis row the sixth pair 1 2 counts and the 9 9 is dropped.
    const Case cases[] = {
        {"PreloadSettings 1 150 250 4 5", 15000, 25000, 8, 10, 1.0},
        {"PreloadSettingsEx 1 2 3 4 5 12 100", 2, 3, 10, 10, 1.0},
        {"TestMode compression\nAxisDirections 2 1 1", 100, 100, 8, 10, 1.0},
        {"AxisDirections 2 1 1\nTestMode COMPRESSION", 100, 100, 8, 10, -1.0},
        // An unknown key has no value: the next word is read as a key.
        {"AxisDirections 2 1 1\nCameraExposure TestMode COMPRESSION", 100, 100, 8, 10, -1.0},
        // Axes beyond the sixth are read past.
        {"PreloadAxisSettings 7 1 2 1 2 1 2 1 2 1 2 1 2 9 9", 100, 100, 1, 2, 1.0},
        // Speeds and accelerations stay within what the controller takes.
        {"PreloadSettingsEx2 1 2 3 4 5 12 0 1", 200, 300, 10, 1, 1.0},
        {"PreloadAxisSettings 6 1 1 1 1 1 1 1 1 1 1 500 -3", 100, 100, 10, 1, 1.0},
    };
    for (const Case& c : cases) {
        // The BEGIN_CONTROLS at the end is needed: hardware options take effect when the next
        // section begins, and the last part of this test shows that a section running to the end
        // of the file applies nothing.
        WriteFile(folder / "t.tmt", std::string("BEGIN_HARDWAREOPTS\n") + c.body + "\nBEGIN_CONTROLS\n");
        ASSERT_EQ(Load(hardware, folder / "t.tmt"), 1);
        const vtController* controller = collection->GetController();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->m_MotionSettings.kx, c.kx) << c.body;
        EXPECT_EQ(controller->m_MotionSettings.ky, c.ky) << c.body;
        EXPECT_EQ(controller->m_MotionSettings.velocity[5], c.velocity) << c.body;
        EXPECT_EQ(controller->m_MotionSettings.acceleration[5], c.acceleration) << c.body;
        EXPECT_EQ(controller->GetAxisDirection(0), c.direction0) << c.body;
        // The settings read must also be the ones in force straight away, without a separate step
        // by the caller.
        EXPECT_EQ(controller->m_ActiveMotionSettings, controller->m_MotionSettings);
    }
    // A section that runs to the end of the file applies nothing.
    WriteFile(folder / "t.tmt", "BEGIN_HARDWAREOPTS\nSyncPulseDivisor 5\n");
    ASSERT_EQ(Load(hardware, folder / "t.tmt"), 1);
    EXPECT_EQ(collection->GetController()->m_SyncPulseDivisor, -1);
}

// A template of 4,000 x 6,000.5 um whose hardware options end in `line`.
std::string TemplateEndingIn(const std::string& line)
{
    return "BEGIN_HARDWAREOPTS\nSyncPulseDivisor 5\n" + line +
           "\n\nBEGIN_CONTROLS\nSampleSizeX_um\t4000\nSampleSizeY_um\t6000.5\n";
}

TEST_F(CollectionFileTest, ACountedLineIsReadWithinItsLineAndAWrongCountRefusesTheTest)
{
    struct Case
    {
        std::string line;
        // The text after the quoted line, without the closing full stop, which the check adds
        // together with the file name and line.
        std::string error; // empty: read
    };
    // A count may be written as 2.0 or 2e9, because both are whole numbers; 2.5, 1e30, inf and nan
    // are not taken as such. The number of values is then held against the count times the values
    // for each: PreloadAxisSettings 2 needs 2 x 2 = 4 and has 3, MotionControlAdvancedSettings 1
    // needs 10 and has 3.
    const Case cases[] = {
        {"AxisDirections 2 1 -1", ""},
        {"AxisDirections 3 1 -1", "the count 3 does not match the 2 values after it"},
        {"AxisDirections 2e9 1 -1", "the count 2e9 does not match the 2 values after it"},
        {"AxisDirections 100 1", "the count 100 does not match the 1 value after it"},
        {"AxisDirections 1 1 -1", "the count 1 does not match the 2 values after it"},
        {"AxisDirections -1", "the count -1 does not match the 0 values after it"},
        {"AxisDirections", "the count is missing"},
        {"AxisDirections two 1 1", "the count \"two\" is not a whole number"},
        {"AxisDirections 2.0 1 -1", ""},
        {"AxisDirections 2.5 1 -1", "the count \"2.5\" is not a whole number"},
        {"AxisDirections 1e30 1 -1", "the count \"1e30\" is not a whole number"},
        {"AxisDirections inf 1 -1", "the count \"inf\" is not a whole number"},
        {"AxisDirections nan 1 -1", "the count \"nan\" is not a whole number"},
        {"AxisDirections 2 1 up", "direction \"up\" is not a number this program can read"},
        {"PreloadAxisSettings 2 1 2 1", "the count 2 does not match the 3 values after it (2 for each)"},
        {"MotionControlAdvancedSettings 1 1 2 3",
         "the count 1 does not match the 3 values after it (10 for each)"},
    };
    for (const Case& c : cases) {
        WriteFile(folder / "t.tmt", TemplateEndingIn(c.line));
        EXPECT_EQ(Load(hardware, folder / "t.tmt"), c.error.empty() ? 1 : 0) << c.line;
        if (c.error.empty()) {
            EXPECT_TRUE(file.GetErrors().empty()) << c.line;
            EXPECT_EQ(collection->GetController()->GetAxisDirection(1), -1.0);
            EXPECT_EQ(collection->m_Parameters.m_SampleSizeY_um, 6000.5);
            continue;
        }
        // The error names the file, the line and what is wrong; the test is not loaded with defaults.
        ASSERT_EQ(file.GetErrors().size(), 1u) << c.line;
        EXPECT_EQ(file.GetErrors()[0], "t.tmt, line 3: \"" + c.line + "\": " + c.error + ".");
        // The error is also the last entry of the warnings, so a caller that shows just the
        // warnings still tells why the test was refused.
        EXPECT_EQ(file.GetWarnings().back(), file.GetErrors()[0]);
    }
    // The parameter block's counted lines alike.
    for (const char* line : {"RangePosLimits 2 0 1000 200000", "RangeForceLimits 1 1 -5"}) {
        WriteFile(folder / "t.tmt",
                  std::string("BEGIN_CONTROLS\nSampleSizeX_um 4000\n") + line + "\nSampleSizeY_um 6000.5\n");
        EXPECT_EQ(Load(hardware, folder / "t.tmt"), 0) << line;
        ASSERT_EQ(file.GetErrors().size(), 1u);
        EXPECT_NE(file.GetErrors()[0].find("t.tmt, line 3: \"" + std::string(line) + "\": the count"),
                  std::string::npos)
            << file.GetErrors()[0];
    }
}

TEST_F(CollectionFileTest, ValuesAreReadFromTheirOwnLineAndQuotedAsWritten)
{
    struct Case
    {
        std::string controls;
        std::string error;
    };
    const Case cases[] = {
        // Fewer values than the key takes: the next line's key is not taken as one.
        {"Spring 1 2 3\nOutputColumns Repeat",
         "line 2: \"Spring 1 2 3\": the line ends before all its values."},
        {"SampleSizeX_um 4000abc",
         "line 2: \"SampleSizeX_um 4000abc\": \"4000abc\" is not a number this program can read."},
        {"NumTrueStrainSegments 5000000000", "line 2: \"NumTrueStrainSegments 5000000000\": \"5000000000\" "
                                             "is not a whole number from -2147483648 to 2147483647."},
        {"NumDataAveragingPoints 2.5", "is not a whole number"},
        {"SamplingInterval_ms -1", "\"-1\" is not a whole number from 0 to 4294967295."},
        {"SampleSizeY_um 1e999", "\"1e999\" is not a number this program can read."},
    };
    for (const Case& c : cases) {
        WriteFile(folder / "t.tmt", "BEGIN_CONTROLS\n" + c.controls + "\n");
        EXPECT_EQ(Load(hardware, folder / "t.tmt"), 0) << c.controls;
        // Bad values give errors and an answer of 0, unlike the next test, where a value is read
        // in some other way, told as a notice, and the load goes through.
        ASSERT_FALSE(file.GetErrors().empty()) << c.controls;
        EXPECT_NE(file.GetErrors()[0].find(c.error), std::string::npos) << file.GetErrors()[0];
    }
    // Two keys on one line read as they always did.
    WriteFile(folder / "t.tmt", "BEGIN_CONTROLS\nHoldMode Stress SampleSizeX_um 4000\n");
    // The value Stress ends HoldMode, and the rest of the line is read as a further key with its
    // value. Reading values from their own line therefore does not mean one key for each line.
    EXPECT_EQ(Load(hardware, folder / "t.tmt"), 1);
    EXPECT_EQ(collection->m_Parameters.m_SampleSizeX_um, 4000);
}

TEST_F(CollectionFileTest, ValuesReadOtherwiseThanWrittenAreToldBeforeTheRun)
{
    // 5000 unknown words, Junk0 to Junk4999. After OutputColumns they are columns, 5001 with
    // Repeat, and give one notice together; standing alone they are keys, each with a finding of
    // its own.
    std::string junk;
    for (int i = 0; i < 5000; ++i)
        junk += " Junk" + std::to_string(i);
    // The zoom is a micro-compression test's.
    const fs::path micro = folder / "Micro.ini";
    WriteFile(micro, "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneTamplor\n\nBEGIN_BLOCK\n");
    struct Case
    {
        std::string text;
        std::string notice;
        // Zoom needs the micro-compression hardware: on a planar biaxial machine the notice would
        // be that Zoom is not used, and its value would not be judged.
        bool micro = false;
    };
    const Case cases[] = {
        {"BEGIN_CONTROLS\nOutputColumns Repeat" + junk,
         "Junk9...\": 5000 of the 5001 columns are none this program knows (the first: \"Junk0\"); the "
         "data table gets an empty \"InvalidOutputColumn\" column for each."},
        {"BEGIN_CONTROLS\nResetWarning 5", "t.tmt, line 2: \"ResetWarning 5\": \"5\" is read as 1 (on)."},
        {"BEGIN_CONTROLS\nZoom 2.4\nBEGIN_MULTISET\nName\tZMode\nA\tForce",
         "the zoom 2.4 is not one of the optics' zoom factors.", true},
        {"BEGIN_CONTROLS\nBogus", "t.tmt, line 2: \"Bogus\": not a setting this program knows; ignored."},
        {"BEGIN_HARDWAREOPTS\nTemperatureSetPoint nan\nBEGIN_CONTROLS",
         "t.tmt, line 2: \"TemperatureSetPoint nan\": \"nan\" is not a finite number and is read as 0."},
        {"BEGIN_HARDWAREOPTS\nAxisDirections 7 1 1 1 1 1 1 -1\nBEGIN_CONTROLS",
         "\"AxisDirections 7 1 1 1 1 1 1 -1\": the values beyond the first 6 are ignored"},
    };
    for (const Case& c : cases) {
        WriteFile(folder / "t.tmt", c.text + "\n");
        EXPECT_EQ(Load(c.micro ? micro : hardware, folder / "t.tmt"), 1) << c.text.substr(0, 60);
        // Exactly one notice is expected, so a reading that also complains about the words after
        // the odd value fails here.
        ASSERT_EQ(file.GetNotices().size(), 1u) << c.text.substr(0, 60);
        EXPECT_NE(file.GetNotices()[0].find(c.notice), std::string::npos) << file.GetNotices()[0];
        EXPECT_NE(std::find(file.GetWarnings().begin(), file.GetWarnings().end(), file.GetNotices()[0]),
                  file.GetWarnings().end());
    }
    // A file of junk keys gives a list one can read.
    WriteFile(folder / "t.tmt", "BEGIN_CONTROLS\n" + junk + "\n");
    EXPECT_EQ(Load(hardware, folder / "t.tmt"), 1);
    // The list is cut after kMaxListed findings and one line is added for the rest: 5000 keys less
    // the 4980 counted in that last line leaves 20 listed.
    ASSERT_EQ(file.GetNotices().size(), ReadReport::kMaxListed + 1);
    EXPECT_EQ(file.GetNotices().back(), "... and 4980 more.");
}

// A part of a test file made for another machine kind is refused, never read
// as this machine's: a micro-compression ramp of Z would become an X stretch,
// and a planar machine's stretch tables, data columns and charts would be
// dropped from a micro-compression test. Each such part is named.
TEST_F(CollectionFileTest, PartsOfAnotherMachineKindAreRefusedWithTheReason)
{
    const fs::path micro = folder / "Micro.ini";
    WriteFile(micro, "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneTamplor\n\nBEGIN_BLOCK\n");
    const std::string microSets = "BEGIN_MULTISET\nName\tZMode\tZUnits\tZMagnitude\tNumReps\tDataFreqHz\n"
                                  "Press\tForce\tuN\t2000\t1\t5\n";
    const std::string biaxialSets = "BEGIN_MULTISET\nName\tXMode\tXUnits\tXMagnitude\tNumReps\tDataFreqHz\n"
                                    "Pull\tDisp\t%\t10\t1\t10\n";
    const std::string otherKind = ": a test of another machine kind is not run here";
    const std::string onMicro =
        " made for a planar biaxial tester and this machine is a micro-compression tester";
    struct Case
    {
        // A reference to the fixture's path or to the local one above; both outlive the table, so
        // no copy is needed.
        const fs::path& hardware;
        std::string text;
        std::vector<std::string> errors; // none: read
    };
    const Case cases[] = {
        {hardware, biaxialSets, {}},
        {micro, microSets, {}},
        {hardware,
         microSets,
         {"t.tmt, line 1: the sets were made for a micro-compression tester and this machine is a planar "
          "biaxial tester" +
          otherKind}},
        {micro, biaxialSets, {"t.tmt, line 1: the sets were" + onMicro + otherKind}},
        // Sets that name no axis fit either machine.
        {hardware, "BEGIN_MULTISET\nName\tNumReps\nA\t1\n", {}},
        // A planar machine's template without its sets, on a micro-compression
        // rig: each part that names the planar axes, and the missing sets.
        {micro,
         "BEGIN_CHARTS\n1\tForce_mN\tFAuto\t0\t1\tTime_S\tFAuto\t0\t1\n\tSeries\t1\tX\t(1,2,3)\t2\n"
         "2\tForce_mN\tFAuto\t0\t1\tTime_S\tFAuto\t0\t1\n\tSeries\t1\tX\t(1,2,3)\t2\n"
         "\tSeries\t2\tY\t(1,2,3)\t2\n"
         "BEGIN_CONTROLS\nOutputColumns\tRepeat\tCycle\tTime_S\t0XForce_mN\n"
         "BEGIN_MULTICYCLE\nXStrainPercent\tNumCycles\n10\t5\n",
         {"t.tmt, line 4: chart 2 (its Y series) was" + onMicro + otherKind,
          "t.tmt, line 8: the data columns were" + onMicro + otherKind,
          "t.tmt, line 9: the stretch table BEGIN_MULTICYCLE was" + onMicro + otherKind,
          "t.tmt: the file gives the test no set, and a micro-compression test runs only the sets of its "
          "file: nothing would be run"}},
        // Data columns of no axis, an empty stretch table and charts of Z and X fit a micro-compression test.
        {micro,
         microSets + "BEGIN_CONTROLS\nOutputColumns\tRepeat\tTime_S\nBEGIN_PRELOAD\nXStrainPercent\n"
                     "BEGIN_CHARTS\n1\tForce_uN\tFAuto\t0\t1\tTime_S\tFAuto\t0\t1\n"
                     "\tSeries\t1\tZ\t(1,2,3)\t2\n\tSeries\t2\tX\t(1,2,3)\t2\n",
         {}},
    };
    for (const Case& c : cases) {
        WriteFile(folder / "t.tmt", c.text);
        EXPECT_EQ(Load(c.hardware, folder / "t.tmt"), c.errors.empty() ? 1 : 0) << c.text;
        // Comparing the whole list shows that the reading goes on after the first refusal, so that
        // the operator learns of each unfit part in one go.
        EXPECT_EQ(file.GetErrors(), c.errors) << c.text;
    }
}

// A recorded test is read as the machine that recorded it, whatever machine
// the hardware file describes: with the hardware its test file holds, else
// (a template's copy) as the machine kind its sets were made for, with the
// hardware file's devices only when that is of the same kind.
TEST_F(CollectionFileTest, ARecordedTestIsReadAsTheMachineThatRecordedIt)
{
    const fs::path micro = folder / "Micro.ini";
    WriteFile(micro, "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneTamplor\n\nBEGIN_BLOCK\n");
    const std::string microSets = "BEGIN_MULTISET\nName\tZMode\tZUnits\tZMagnitude\tNumReps\tDataFreqHz\n"
                                  "Press\tForce\tuN\t2000\t1\t5\n";
    const std::string biaxialSets = "BEGIN_MULTISET\nName\tXMode\tXUnits\tXMagnitude\tNumReps\tDataFreqHz\n"
                                    "Pull\tDisp\t%\t10\t1\t10\n";
    const std::string microHardware = "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneTamplor\n"
                                      "BEGIN_SIMULATEDRIG\n\tstage\n";
    const std::string biaxialHardware = "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n"
                                        "BEGIN_DEVICES\n7\tvtVirtual\n";
    struct Case
    {
        const char* name;
        const fs::path& hardware;
        std::string test;
        int32_t type;
        // Tells where the hardware came from: 7 is in the test file's own device section, 1 in the
        // shared hardware file, and an empty list means that no device was taken.
        std::vector<int32_t> devices; // the ids of the collection's devices
        std::string rig;
        // Whether the given hardware file was used. It decides if the collection may keep that
        // file's path, which a later save of the hardware would write to.
        bool hardwareFileRead;
    };
    // The first two tests hold their hardware, so the file of the other kind is left alone. The
    // next two name their kind by a Z or X column alone and get a collection without devices. Only
    // when kinds agree does device 1 come from the file. Sets without an axis name no kind, so the
    // hardware file decides.
    const Case cases[] = {
        {"micro, with its hardware",
         hardware,
         microHardware + microSets,
         kMicroCompressionCollectionType,
         {},
         "stage",
         false},
        {"biaxial, with its hardware",
         micro,
         biaxialHardware + biaxialSets,
         kBiaxialCollectionType,
         {7},
         "",
         false},
        {"micro copy", hardware, microSets, kMicroCompressionCollectionType, {}, "", false},
        {"biaxial copy", micro, biaxialSets, kBiaxialCollectionType, {}, "", false},
        {"biaxial copy on its kind", hardware, biaxialSets, kBiaxialCollectionType, {1}, "", true},
        {"sets of no axis",
         micro,
         "BEGIN_MULTISET\nName\tNumReps\nA\t1\n",
         kMicroCompressionCollectionType,
         {},
         "",
         true},
    };
    for (const Case& c : cases) {
        WriteFile(folder / "Run1.tst", c.test);
        std::string token;
        ASSERT_EQ(file.LoadRecorded(collection, c.hardware, folder / "Run1.tst", token), 1) << c.name;
        EXPECT_EQ(file.GetErrors(), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(collection->m_Type, c.type) << c.name;
        std::vector<int32_t> devices;
        for (const auto& [id, device] : collection->m_Devices)
            devices.push_back(id);
        EXPECT_EQ(devices, c.devices) << c.name;
        EXPECT_EQ(collection->m_SimulatedRig, c.rig) << c.name;
        EXPECT_EQ(collection->m_Protocol.GetSetCount(), 1) << c.name;
        EXPECT_EQ(collection->m_TestName, "Run1") << c.name;
        // Nothing of another machine is ever written over this machine's hardware file.
        EXPECT_EQ(collection->m_HardwareFilePath, c.hardwareFileRead ? c.hardware : fs::path()) << c.name;
    }

    // The hardware file is needed only by a test file that holds no hardware.
    WriteFile(folder / "Run1.tst", microHardware + microSets);
    std::string token;
    EXPECT_EQ(file.LoadRecorded(collection, folder / "none.ini", folder / "Run1.tst", token), 1);
    WriteFile(folder / "Run1.tst", microSets);
    // The sets name the machine kind here, yet that is not enough to go on without the file: when
    // the test holds no hardware, the file must at least open to be compared, and the answer is
    // -2.
    EXPECT_EQ(file.LoadRecorded(collection, folder / "none.ini", folder / "Run1.tst", token), -2);
}

// What a test of the machine's kind reads and does not use is told before
// the run, each part with its line; the program's own files say nothing.
TEST_F(CollectionFileTest, PartsThisMachineKindDoesNotUseAreToldBeforeTheRun)
{
    const fs::path micro = folder / "Micro.ini";
    WriteFile(micro, "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneTamplor\n\nBEGIN_BLOCK\n");
    const std::string microSets = "BEGIN_MULTISET\nName\tZMode\tZUnits\tZMagnitude\tNumReps\tDataFreqHz\n"
                                  "Press\tForce\tuN\t2000\t1\t5\n";
    struct Case
    {
        const fs::path& hardware;
        std::string text;
        std::vector<std::string> notices;
    };
    // Parts that could belong to either machine are told and passed over, not refused:
    // OutputColumns with Repeat alone names no axis. Findings about sets carry the line of
    // BEGIN_MULTISET, not of the row. The SendCOM column takes two words, 1 and GO, which is why a
    // row of six words fits five headings.
    const Case cases[] = {
        {micro,
         "BEGIN_CONTROLS\nBeam\tRectangular 1000 100 50 200\nSampleSizeX_um\t4000\nOutputColumns\tRepeat\n"
         "BEGIN_HARDWAREOPTS\nTemperatureSetPoint\t37\nBEGIN_ROUND\nPhi\tTheta\n1\t2\n" +
             microSets,
         {"t.tmt, line 3: SampleSizeX_um is not used by a micro-compression test; ignored.",
          "t.tmt, line 4: OutputColumns is not used by a micro-compression test; ignored.",
          "t.tmt, line 6: \"TemperatureSetPoint 37\": not used by a micro-compression test; ignored.",
          "t.tmt, line 7: BEGIN_ROUND is not used by a micro-compression test; ignored."}},
        {micro,
         "BEGIN_MULTISET\nRepeatAll\t3\nName\tZMode\tZMagnitude\tZPreloadType\tSendCOM\n"
         "Press\tForce\t2000\tFirst\t1\tGO\n",
         {"t.tmt, line 1: RepeatAll 3 (a micro-compression test runs its sets once) is not used by a "
          "micro-compression test; ignored.",
          "t.tmt, line 1: the preload of set 1 (Press) (a micro-compression test does not preload) is not "
          "used "
          "by a micro-compression test; ignored.",
          "t.tmt, line 1: the SendCOM of set 1 (Press) is not used by a micro-compression test; ignored."}},
        {hardware,
         "BEGIN_CONTROLS\nZoom\t2\nBEGIN_MULTICYCLE\nXStrainPercent\n10\n"
         "BEGIN_MULTISET\nName\tXMode\tTolerance\nA\tDisp\t5\n",
         {"t.tmt, line 2: Zoom is not used by a planar biaxial test; ignored.",
          "t.tmt, line 3: BEGIN_MULTICYCLE is not used by a planar biaxial test; ignored.",
          "t.tmt, line 6: the column Tolerance is not used by a planar biaxial test; ignored."}},
    };
    for (const Case& c : cases) {
        WriteFile(folder / "t.tmt", c.text);
        EXPECT_EQ(Load(c.hardware, folder / "t.tmt"), 1) << c.text;
        // Beam in the first case is a micro-compression setting and must not appear; the whole
        // list is compared to catch a notice too many as well as one too few.
        EXPECT_EQ(file.GetNotices(), c.notices) << c.text;
    }
    // A micro-compression test as the program writes it tells nothing.
    WriteFile(folder / "t.tmt", microSets);
    ASSERT_EQ(Load(micro, folder / "t.tmt"), 1);
    // Two switches are turned on before saving, so that the file read back is one with these
    // settings on and still draws no notice about a part or value.
    collection->m_Parameters.m_HoldPhaseControl = true;
    collection->m_Parameters.m_GridOverlay = true;
    ASSERT_EQ(file.SaveTemplate(folder / "own.tmt", *collection), 1);
    EXPECT_EQ(Load(micro, folder / "own.tmt"), 1);
    EXPECT_EQ(file.GetNotices(), std::vector<std::string>{});
}

TEST_F(CollectionFileTest, ProtocolRowsAreLinesAndTheirValuesAreQuotedAsWritten)
{
    const std::string header = "BEGIN_MULTISET\nName\tXMagnitude\tNumReps\tDataFreqHz\tImageFreqHz\n";
    struct Case
    {
        std::string rows;
        std::string finding; // empty: read as written
        bool error;
    };
    const Case cases[] = {
        {"A\t5\t2\t10\t1\nB\t-5\t3\t0.1\t0", "", false},
        {"A\t5\t2\t10\nB\t-5\t3\t0.1\t0",
         "line 3: \"A 5 2 10\": set 1 has 4 values for the 5 the header names.", true},
        {"A\t5\t2\t10\t1\t9", "set 1 has 6 values for the 5 the header names.", true},
        {"A\t5\t5000000000\t10\t1",
         "set 1, NumReps \"5000000000\" is not a whole number from -2147483648 to 2147483647.", true},
        {"A\tfive\t2\t10\t1", "set 1, XMagnitude \"five\" is not a number this program can read.", true},
        {"A\tnan\t2\t10\t1", "set 1, XMagnitude \"nan\" is not a finite number.", true},
        {"A\t5\t2\t20\t1",
         "set 1, DataFreqHz \"20\" Hz is not one of the rates offered (1000, 500, 400, 100, 60, "
         "50, 30, 25, 15, 10, 2.5, 5, 1, 0.1, 0.01, 0.001, 0 Hz).",
         true},
        {"A\t5\t2\t10\t2", "set 1, ImageFreqHz \"2\" Hz is not one of the rates offered", true},
        {"A\t5\t2\t2.5\t1", "line 3: \"A 5 2 2.5 1\": set 1, DataFreqHz 2.5 Hz is read as 5 Hz.", false},
        {"A\t5\t2\tInvalidDataFrequency\tInvalidImageFrequency",
         "set 1, DataFreqHz \"InvalidDataFrequency\" is read as 0 (no data rows).", false},
    };
    for (const Case& c : cases) {
        WriteFile(folder / "t.tmt", header + c.rows + "\n");
        EXPECT_EQ(Load(hardware, folder / "t.tmt"), c.error ? 0 : 1) << c.rows;
        // The flag chooses the list as well as the expected answer, so a finding of the right
        // wording in the wrong list does not pass.
        const std::vector<std::string> findings = c.error ? file.GetErrors() : file.GetNotices();
        if (c.finding.empty()) {
            EXPECT_TRUE(file.GetErrors().empty() && file.GetNotices().empty()) << c.rows;
            ASSERT_EQ(collection->m_Protocol.GetSetCount(), 2);
            EXPECT_EQ(collection->m_Protocol.GetRepetitions(1), 3);
            continue;
        }
        ASSERT_FALSE(findings.empty()) << c.rows;
        EXPECT_NE(findings[0].find(c.finding), std::string::npos) << findings[0];
        // A search backwards from position 0 can match only at the start, so this checks that the
        // finding begins with the file and line.
        EXPECT_EQ(findings[0].rfind("t.tmt, line ", 0), 0u) << findings[0];
    }
}

TEST_F(CollectionFileTest, NewTestGetsDefaultChartsFromTheController)
{
    // The file new.tst does not exist, and a new test needs none. No axis units are passed in, so
    // the charts are made from the controller's own table.
    ASSERT_EQ(Load(hardware, folder / "new.tst", true), 1);
    ASSERT_EQ(collection->m_Charts.size(), 3u);
    EXPECT_EQ(collection->m_Charts.at(1)->m_HorizontalUnit, DataUnitTime_S);
    EXPECT_EQ(collection->m_Charts.at(3)->m_Series.size(), 2u);
}

TEST_F(CollectionFileTest, CamerasAndTheirOptions)
{
    WriteFile(folder / "hw.ini",
              "BEGIN_FILE\nCollection VeltraneBiaxial\nBEGIN_DEVICES\n1\tvtVirtual\n"
              "BEGIN_CAMERAS\n2\tVirtualCamera\n3\tDMKCamera\tUSB\t5\tAuto\tCameraIndex 0"
              "\tPixPerUmPerZoom\t0.3\tMaxfps\t15\tResolution 2048x2048\n4\tSensiCamEMCamera\t1\t2\n");
    // The keys without a number go to the first camera and those ending in 2 to the second, which
    // is the one with identifier 3: cameras count in the order of their identifiers, not by them.
    WriteFile(folder / "t.tmt",
              "BEGIN_HARDWAREOPTS\nCameraType\tVirtualCamera\nCameraShutter\tauto\n"
              "CameraResolution\t3\nCameraOrientation\t1\nCameraShutter2 AUTO\nCameraROI2 1 2 3 4\n"
              "BEGIN_CONTROLS\n");
    ASSERT_EQ(Load(folder / "hw.ini", folder / "t.tmt"), 1);
    ASSERT_EQ(collection->m_Cameras.size(), 3u);
    // "DMKCamera" is the older name of the grey industrial camera, written back
    // under its own; "CameraShutter2 AUTO" is read as a shutter of 0.
    Camera& industrial = *collection->m_Cameras.at(3);
    EXPECT_EQ(industrial.GetCameraType(), CAMERA_DMK33UX);
    CameraRoi roi;
    ASSERT_TRUE(industrial.GetRoi(roi));
    EXPECT_EQ(roi, (CameraRoi{true, 1, 2, 3, 4}));
    EXPECT_EQ(collection->m_Cameras.at(4)->Open(), -1); // a kind this program has no driver for
    ASSERT_EQ(file.Save(folder / "out.tst", *collection), 1);
    const std::string text = ReadFileBytes(folder / "out.tst");
    EXPECT_NE(text.find("\nBEGIN_CAMERAS\n2\tVirtualCamera"), std::string::npos);
    // The template's options win over the hardware line: the shutter 5 read from there is written
    // as 0 after CameraShutter2 AUTO, and the region from CameraROI2 is added at the end. The
    // other words come back as they were.
    EXPECT_NE(text.find("\n3\tDMK33UXCamera\tUSB\t0\tAuto\tCameraIndex 0\tPixPerUmPerZoom\t0.3\tMaxfps\t15"
                        "\tResolution 2048x2048 ROI 1 2 3 4\n"),
              std::string::npos);
    EXPECT_NE(text.find("\n4\tSensiCamEMCamera\t1\t2\n"), std::string::npos);
    EXPECT_NE(text.find("CameraType\tVirtualCamera\n"), std::string::npos);
    EXPECT_EQ(collection->m_CameraOrientation, 1);
    // Off the planar biaxial product (no controller connected here) the orientation is kept.
    EXPECT_NE(text.find("CameraResolution\t3\nCameraOrientation\t1\n"), std::string::npos);
    EXPECT_NE(
        text.find("CameraType2\tDMK33UXCamera\nCameraShutter2\t0\nCameraGain2\t10\nCameraResolution2\t0\n"
                  "CameraROI2 1 2 3 4\n"),
        std::string::npos);
    ASSERT_EQ(file.SaveTemplate(folder / "out.tmt", *collection), 1);
    // A template is made to be used on other machines and so carries no camera section, while the
    // test file saved above does.
    EXPECT_EQ(ReadFileBytes(folder / "out.tmt").find("BEGIN_CAMERAS"), std::string::npos);
}

// An industrial camera's hardware line and a template's camera options beyond
// their limits: each value is refused with a line in the log, the camera keeps
// what it had.
// A value of the hardware file or of a template that is no number of its
// kind, or outside the range its setting takes, refuses the test with the
// file, the line and the value as written: the machine never runs with a
// value other than the one written.
TEST_F(CollectionFileTest, AValueThatCannotBeTakenAsWrittenIsRefusedWithItsFileAndLine)
{
    const std::string head = "BEGIN_FILE\nCollection VeltraneBiaxial\nBEGIN_DEVICES\n1\tvtVirtual\n";
    const fs::path hw = folder / "hw.ini";
    // Findings in the hardware file give its full path, those in the test file its bare name, as
    // the expected texts show.
    const std::string hwName = hw.string();
    struct Case
    {
        std::string hardware;
        std::string test;
        std::string error;
    };
    // Values without a key of their own are quoted under a name, as in Shutter 2e10, so the reader
    // can tell which word of the line is meant. For the gains, 30000000 on a scale of 1 becomes
    // 30000000 x 100 = 3000000000, beyond the largest signed 32-bit number 2147483647.
    const Case cases[] = {
        {head + "BEGIN_CAMERAS\n3\tDMK33UXCamera\tUSB\t2e10\t5\tCameraIndex 0\n", "",
         hwName + ", line 6: \"Shutter 2e10\": \"2e10\" is not a number from 0 to 2147483647."},
        {head + "BEGIN_CAMERAS\n3\tDMK33UXCamera\tUSB\t5\t3e9\n", "",
         hwName + ", line 6: \"Gain 3e9\": \"3e9\" is not a number from 0 to 100."},
        {head + "BEGIN_CAMERAS\n3\tDMK33UXCamera\tUSB\t5\t5\tCameraIndex 0\tROI 1 2 x 4\n", "",
         hwName + ", line 6: \"ROI x\": \"x\" is not a whole number"},
        {head + "2\tvtGen2\tCOM1\tLoadcellX\t1000\t30\tThreadsPerInch 2147483648\n", "",
         hwName +
             ", line 5: \"ThreadsPerInch 2147483648\": \"2147483648\" is not a whole number from 1 to 1000."},
        {head + "2\tPiezoXYZ\tZumperstep 0.35 0.7 0.25 -1 0.15 0.3 0.08 0.15\tCOM2\n", "",
         hwName + ", line 5: \"Zumperstep -1\": \"-1\" is not a number above 0."},
        {head + "2\tThorTempControlTC200\tCOM3\tTemperature\tbody\n", "",
         hwName + ", line 5: \"Temperature body\": \"body\" is not a finite number."},
        {head + "x2\tKeyenceGT\tCOM4\n", "",
         hwName + ", line 5: \"Identifier x2\": \"x2\" is not a whole number"},
        {head + "BEGIN_DISPLAYS\n1\tVideo\tcam\tLive\t640\t480\t0\t0\n", "",
         hwName + ", line 6: \"Source cam\": \"cam\" is not a whole number"},
        {head, "BEGIN_HARDWAREOPTS\nCameraShutter2\t1e10\n",
         "t.tmt, line 2: \"CameraShutter2 1e10\": \"1e10\" is not a shutter a camera takes (0 to 2147483647 "
         "ms)."},
        {head, "BEGIN_HARDWAREOPTS\nCameraGain2\t3e9\n",
         "t.tmt, line 2: \"CameraGain2 3e9\": \"3e9\" is not a whole number"},
        {head, "BEGIN_HARDWAREOPTS\nCameraFocus\t2.5\n",
         "t.tmt, line 2: \"CameraFocus 2.5\": \"2.5\" is not a whole number"},
        // Gains too large for the controller's record.
        {head, "BEGIN_HARDWAREOPTS\nPreloadSettingsEx2 1 30000000 -30000000 4 5 12 0 1\nBEGIN_CONTROLS\n",
         "t.tmt, line 2: \"PreloadSettingsEx2 1 30000000 -30000000 4 5 12 0 1\": the gains 30000000 and "
         "-30000000 on a gain scale of 1 exceed what the controller holds."},
        {head, "BEGIN_CHARTS\n1\tForce_mN\tFAuto\tlow\t1\tTime_S\tFAuto\t0\t1\n",
         "t.tmt, line 2: \"Range low\": \"low\" is not a finite number."},
        {head, "BEGIN_CHARTS\n1\tForce_mN\tAuto\tTime_S\tAuto\n\tSeries\t1\tX\t(1,2)\t2\n",
         "t.tmt, line 3: \"Series (1,2)\": not a colour (red,green,blue)."},
        {head, "BEGIN_CHARTS\n1\tForce_mN\tAuto\tTime_S\tAuto\n\tSeries\t1\tX\t(1,2,300)\t2\n",
         "t.tmt, line 3: \"Colour 300\": \"300\" is not a whole number from 0 to 255."},
        {head, "BEGIN_MULTICYCLE\nXStrainPercent\tNumCycles\n10\tfive\n",
         "t.tmt, line 3: \"10 five\": NumCycles \"five\" is not a whole number"},
        {head, "BEGIN_ROUND\nPhi\tLight\n1.5\tbright\n",
         "t.tmt, line 3: \"1.5 bright\": Light \"bright\" is not a number this program can read."},
    };
    for (const Case& c : cases) {
        WriteFile(hw, c.hardware);
        WriteFile(folder / "t.tmt", c.test);
        EXPECT_EQ(Load(hw, folder / "t.tmt"), 0) << c.error;
        ASSERT_FALSE(file.GetErrors().empty()) << c.error;
        // Only the start of the first error is compared, since some expected texts stop before the
        // range that ends the message.
        EXPECT_EQ(file.GetErrors()[0].rfind(c.error, 0), 0u) << file.GetErrors()[0];
        EXPECT_NE(file.GetFailureReason().find(c.error), std::string::npos);
    }
}

// A column of a table that this program does not know is read past and told.
TEST_F(CollectionFileTest, AnUnknownColumnOfATableIsTold)
{
    WriteFile(folder / "t.tmt", "BEGIN_ROUND\nPhi\tGlow\tTheta\tShine\n1\t2\t3\t4\n");
    ASSERT_EQ(Load(hardware, folder / "t.tmt"), 1);
    ASSERT_EQ(file.GetNotices().size(), 2u);
    EXPECT_EQ(file.GetNotices()[0], "t.tmt, line 2: \"Phi Glow Theta Shine\": the columns Glow, Shine are "
                                    "none this program knows; ignored.");
    // Theta is the third column and must get the 3. If the unknown Glow were dropped from the
    // header but not from the row, it would get the 2.
    EXPECT_EQ(collection->m_RoundTable.m_Rows.at(0).theta, 3);
}

TEST_F(CollectionFileTest, AKeptEntryKeepsNoSectionKeyword)
{
    test::LogCapture log;
    // A camera without a driver keeps its words to write them back. BEGIN_HEADER among them would
    // begin a section in the saved file, so the words from there on, the 2 included, are dropped
    // and the entry ends after the 1.
    WriteFile(folder / "hw.ini", "BEGIN_FILE\nCollection VeltraneBiaxial\nBEGIN_CAMERAS\n"
                                 "4\tSensiCamEMCamera\t1\tBEGIN_HEADER\t2\nBEGIN_DISPLAYS\n");
    ASSERT_EQ(Load(folder / "hw.ini", folder / "new.tst", true), 1);
    ASSERT_EQ(file.Save(folder / "out.tst", *collection), 1);
    EXPECT_NE(ReadFileBytes(folder / "out.tst").find("\n4\tSensiCamEMCamera\t1\n"), std::string::npos);
    EXPECT_EQ(Load(folder / "hw.ini", folder / "out.tst"), 1);
    // Twice, once for each load of the hardware file. The saved file adds none, because the bad
    // word is no longer in it.
    EXPECT_EQ(log.Count("Entry settings from \"BEGIN_HEADER\" on are not kept"), 2u) << log.Text();
}

// "AutoDetectCamera" entries carry no settings: the detected kind is created
// with its defaults, and nothing when no camera is found.
TEST_F(CollectionFileTest, AutoDetectCameraCreatesTheDetectedKind)
{
    // The ordinary camera after the detected one shows that the reading goes on properly when
    // detection finds nothing.
    WriteFile(folder / "hw.ini", "BEGIN_FILE\nCollection VeltraneBiaxial\nBEGIN_CAMERAS\n"
                                 "2\tAutoDetectCamera\n5\tVirtualCamera\nBEGIN_DISPLAYS\n");
    const struct
    {
        int32_t kind;
        int32_t type;
    } cases[] = {{1, CAMERA_DMK33UX}, {2, CAMERA_LOGITECH_WEBCAM}, {3, CAMERA_DMK27AU}, {-1, -1}};
    for (const auto& c : cases) {
        // The answer is set anew for each case before its load. It refers to the loop's variable,
        // which is enough because it is asked for within the same round.
        file.SetCameraDetection([&] { return c.kind; });
        LogCapture log;
        collection.reset();
        ASSERT_EQ(Load(folder / "hw.ini", folder / "a.tst", true), 1);
        ASSERT_EQ(collection->m_Cameras.count(5), 1u) << c.kind;
        if (c.type < 0) {
            EXPECT_EQ(collection->m_Cameras.count(2), 0u);
            // An entry without a camera is left out with a line in the log; the load itself still
            // succeeds.
            EXPECT_EQ(log.Count("AutoDetectCamera: no camera detected for camera 2\n"), 1u);
            continue;
        }
        const Camera& camera = *collection->m_Cameras.at(2);
        EXPECT_EQ(camera.GetCameraType(), c.type);
        EXPECT_TRUE(camera.IsAutoDetected());
        EXPECT_EQ(camera.GetId(), 2);
    }
}

TEST_F(CollectionFileTest, NameTables)
{
    EXPECT_EQ(CollectionFile::GetOpticsName(-1), "InvalidOptics");
    EXPECT_EQ(CollectionFile::GetCollectionTypeName(18), "Invalid");
    // An older name and the present one share a code, so files with either load the same kind.
    // Writing goes from code to name, so the older name is not what comes back.
    EXPECT_EQ(file.m_DeviceTypes.at("EmbeddedRev1"), file.m_DeviceTypes.at("Pryllox5000"));
    EXPECT_EQ(file.m_CameraTypes.at("DMKCamera"), file.m_CameraTypes.at("DMK33UXCamera"));
    EXPECT_EQ(file.m_CollectionTypes.count("biaxial"), 0u);
}

TEST(TemplateHeaderProbeTest, Headers)
{
    // This test is outside the fixture and makes and removes its own folder, under another name so
    // that the two cannot meet.
    const fs::path folder = fs::temp_directory_path() / ("probe_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    WriteFile(folder / "a.tmt", "BEGIN_HEADER\t0 1 255 0\nBEGIN_HARDWAREOPTS\nTestMode COMPRESSION\n");
    WriteFile(folder / "b.tmt", "BEGIN_HARDWAREOPTS\nTestMode compression\n");
    WriteFile(folder / "c.tmt", "BEGIN_HARDWAREOPTS\nTestMode COMPRESSION\n");
    WriteFile(folder / "d.tmt", "BEGIN_CONTROLS\n");
    WriteFile(folder / "e.tmt",
              "BEGIN_HEADER\t0 0 0 0\nBEGIN_MULTISET\nRepeatAll\t2\nName\tXMode\tYMode\nA\tDisp\tDisp\n");
    WriteFile(folder / "f.tmt",
              "BEGIN_CHARTS\nBEGIN_MULTISET\nName\tZMode\tZMagnitude\nPress\tForce\t2000\n");
    // Without sets, the planar parts tell the kind: a stretch table, data
    // columns of an axis, a chart of Y; and parts of both kinds make it no one's.
    WriteFile(folder / "g.tmt", "BEGIN_CONTROLS\nOutputColumns\tTime_S\t1YForce_mN\n");
    WriteFile(folder / "h.tmt", "BEGIN_CHARTS\n1\tForce_mN\tFAuto\t0\t1\tTime_S\tFAuto\t0\t1\n"
                                "\tSeries\t2\tY\t(1,2,3)\t2\nBEGIN_MULTICYCLE\nXStrainPercent\n10\n");
    WriteFile(folder / "i.tmt", "BEGIN_MULTICYCLE\nXStrainPercent\n10\n"
                                "BEGIN_MULTISET\nName\tZMode\tZMagnitude\nPress\tForce\t2000\n");
    std::vector<TemplateHeader> headers;
    TestTemplatesReadHeaders(folder, {}, headers);
    EXPECT_TRUE(headers.empty());
    // Names are given without the .tmt ending, and the answer has one header for each in the same
    // order. A file that is not there still takes its place, with the defaults, so index and name
    // stay in step.
    TestTemplatesReadHeaders(folder, {"missing", "a", "b", "c", "d", "e", "f", "g", "h", "i"}, headers);
    // In a.tmt the header's test mode 0 stands although the options say COMPRESSION; without a
    // header, c.tmt gets 1 from them, and the lower-case word in b.tmt does not count. Where the
    // fifth value is left out it is -1, no kind named. In i.tmt a planar stretch table meets Z
    // sets, which makes it mixed.
    const std::vector<TemplateHeader> expected{{255, 255, 255, 0},
                                               {0, 1, 255, 0},
                                               {255, 255, 255, 0},
                                               {255, 255, 255, 1},
                                               {255, 255, 255, 0},
                                               {0, 0, 0, 0, kBiaxialCollectionType},
                                               {255, 255, 255, 0, kMicroCompressionCollectionType},
                                               {255, 255, 255, 0, kBiaxialCollectionType},
                                               {255, 255, 255, 0, kBiaxialCollectionType},
                                               {255, 255, 255, 0, kMixedMachineKinds}};
    EXPECT_EQ(headers, expected);
    fs::remove_all(folder);
}

TEST(CollectionTest, LookupsAndTimeStamps)
{
    LogCapture log;
    CollectVeltraneBiaxial collection;
    EXPECT_EQ(collection.FindControllerId(true), kNotPresentId);
    EXPECT_EQ(log.Count("device type Unknown not found\n"), 1u);
    collection.m_Devices.emplace(5, std::make_unique<NotPresentDevice>(40, "KeyenceGT"));
    collection.m_Devices.emplace(3, std::make_unique<NotPresentDevice>(40, "KeyenceGT"));
    // Device 5 was put in first, but the map is ordered by identifier, so the lowest one of the
    // type is found.
    EXPECT_EQ(collection.FindDevice(40, false), 3);
    // Contact sensors are told apart by their axis.
    EXPECT_EQ(collection.FindKeyenceDevice(1, true), kNotPresentId);
    EXPECT_EQ(log.Count("keyence device not found\n"), 1u);
    // Sensor 7 names axis 2 and sensor 8 none, which counts as axis 1. Asking for axis 1 must
    // therefore pass over 7, though it comes first in the map, and give 8.
    for (const auto& [id, block] : {std::pair{7, "COM1\tAxis 2\n"}, std::pair{8, "COM2\n"}}) {
        auto sensor = std::make_unique<KeyenceGT>();
        std::istringstream in(block);
        std::string token;
        sensor->ReadSettings(in, id, token);
        collection.m_Devices.emplace(id, std::move(sensor));
    }
    EXPECT_EQ(collection.FindKeyenceDevice(1, false), 8);
    EXPECT_EQ(collection.FindKeyenceDevice(2, false), 7);
    EXPECT_GE(collection.GetWorkerCount(), 1);

    // The first stamp fixes the start; offsets count from it, in the C locale.
    const std::string first = collection.GetTimeStampText(0);
    // "Www Mmm-dd-yyyy hh:mm:ss.mmm", English names whatever the locale.
    const std::string form = "AAA AAA-00-0000 00:00:00.000";
    ASSERT_EQ(first.size(), form.size()) << first;
    for (size_t i = 0; i < form.size(); ++i) {
        const char c = first[i];
        // The cast is needed because isdigit and isalpha are undefined for negative values, which
        // a plain char can have.
        const bool fits = form[i] == '0'   ? std::isdigit(static_cast<unsigned char>(c)) != 0
                          : form[i] == 'A' ? std::isalpha(static_cast<unsigned char>(c)) != 0
                                           : c == form[i];
        EXPECT_TRUE(fits) << first;
    }
    const int fraction = std::stoi(first.substr(first.size() - 3));
    const std::string later = collection.GetTimeStampText(1007);
    // 1007 ms is one second and 7 ms, so the milliseconds move on by 7 and may wrap: a start at
    // .995 gives 1002 % 1000 = 2. The remainder keeps the check right in that case too.
    EXPECT_EQ(std::stoi(later.substr(later.size() - 3)), (fraction + 7) % 1000);
    // Asking for offset 0 once more gives the first text again although time has passed, so the
    // start is not taken anew at each call.
    EXPECT_EQ(collection.GetTimeStampText(0), first);
}

} // namespace
} // namespace orbisk
