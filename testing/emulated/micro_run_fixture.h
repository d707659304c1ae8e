#pragma once

// A micro-compression test run on a simulated rig from Setup to its closing
// sample, with what it reported and the files it left.
#include "testing/emulated/micro_rig_fixture.h"

#include "devices/axis_unit_code.h"
#include "platform/csv_fields.h"
#include "platform/number_text.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

namespace orbisk {

inline double Number(const std::string& text)
{
    double value = NAN;
    ParseDouble(text, value);
    return value;
}

// Data and image frequency indexes of the protocol.
constexpr int32_t kData15Hz = 8, kData5Hz = 10, kImages5Hz = 5;

// Every data row on disk is whole: as many fields as the header.
inline void ExpectWholeRows(const std::filesystem::path& file)
{
    const std::string bytes = test::ReadFileBytes(file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\n');
    const std::vector<std::string> lines = test::FileLines(file);
    for (const std::string& line : lines)
        EXPECT_EQ(test::CommaFields(line).size(), test::CommaFields(lines[0]).size()) << line;
}

template <class Rig> class MicroRunTest : public Rig
{
protected:
    void SetUp() override
    {
        Rig::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        CollectVeltraneTamplor& c = this->collection;
        testFolder = std::filesystem::temp_directory_path() / ("micro_run_" + std::to_string(::getpid()));
        std::filesystem::remove_all(testFolder);
        std::filesystem::create_directories(testFolder / "Logs");
        std::filesystem::create_directories(testFolder / "Images");
        c.m_TestFolder = testFolder;
        c.m_TestName = "Spec1";
        c.m_TestFilePath = testFolder / "Spec1.tst";
        c.SetSpecimenSize(500);
        c.m_UiCallback = &Record;
        c.m_UiUserData = this;
    }
    void TearDown() override
    {
        Rig::TearDown();
        std::filesystem::remove_all(testFolder);
    }

    // Compress to a tip displacement of 20 um in 1 s and hold 1 s, then back to 0 in 1 s.
    void TwoSets(int32_t function, int32_t dataIndex)
    {
        ProtocolSet press;
        press.name = "Press";
        press.function[2] = function;
        press.units[2] = kUnitMicrometre;
        press.magnitude[2] = 20.0;
        press.stretchDuration = 1.0;
        press.holdTime = 1.0;
        press.recoveryDuration = 0.0;
        press.dataFrequencyIndex = dataIndex;
        press.imageFrequencyIndex = kImages5Hz;
        press.tolerance = 1.0;
        ProtocolSet release = press;
        release.name = "Release";
        release.magnitude[2] = 0.0;
        release.holdTime = 0.0;
        // A step limit of 0 keeps the base still in the hold: the force at
        // its end is compared with the rig's at rest.
        this->collection.m_Parameters.m_HoldPhaseControl = true;
        this->collection.m_Parameters.m_HoldPhaseLimit = 0;
        this->collection.m_Protocol.InsertSet(0, press);
        this->collection.m_Protocol.InsertSet(1, release);
    }
    int32_t RunTest()
    {
        CollectVeltraneTamplor& c = this->collection;
        c.ManualRequest().word = MicroManualRequest::kEndManualControl;
        forceAtStart = this->rig.Force() * 1000.0;
        if (c.Setup() != 1)
            return -100;
        c.Start();
        bool go = true;
        const int32_t result = c.Run(&go);
        c.Finish();
        return result;
    }
    static void Record(std::string text, int code, void* self)
    {
        auto* test = static_cast<MicroRunTest*>(self);
        if (test->onReport)
            test->onReport(code);
        {
            std::lock_guard<std::mutex> lock(test->reportLock);
            if (code == 47)
                test->forces.emplace_back(Number(text), test->rig.Force() * 1000.0);
            if (code == 49)
                test->phases.push_back(text);
        }
        test->reported.notify_all();
    }
    // Told every report's code first, on the thread that reported it: the
    // run's own loop for its step reports (61).
    std::function<void(int code)> onReport;
    // Waits until the run has reported `count` rows, or the phase status
    // `phase` ("phase repetition set"), whichever is asked; false when the
    // run did not get there within a minute.
    bool WaitForRows(size_t count)
    {
        std::unique_lock<std::mutex> lock(reportLock);
        return reported.wait_for(lock, std::chrono::minutes(1), [&] { return forces.size() >= count; });
    }
    bool WaitForPhase(const std::string& phase)
    {
        std::unique_lock<std::mutex> lock(reportLock);
        return reported.wait_for(lock, std::chrono::minutes(1), [&] {
            return std::find(phases.begin(), phases.end(), phase) != phases.end();
        });
    }
    size_t ReportedRows()
    {
        std::lock_guard<std::mutex> lock(reportLock);
        return forces.size();
    }
    std::vector<std::vector<std::string>> Rows()
    {
        std::vector<std::vector<std::string>> rows;
        const std::vector<std::string> lines = test::FileLines(testFolder / "Spec1Data.csv");
        for (size_t i = 1; i < lines.size(); ++i)
            rows.push_back(test::CommaFields(lines[i]));
        return rows;
    }
    // The rows' (set, cycle) groups in order with their sizes and first times.
    struct Group
    {
        std::string set, cycle;
        size_t rows;
        std::string firstTime;
    };
    std::vector<Group> Groups()
    {
        std::vector<Group> groups;
        for (const auto& row : Rows()) {
            if (groups.empty() || groups.back().set != row[0] || groups.back().cycle != row[1])
                groups.push_back({row[0], row[1], 0, row[2]});
            ++groups.back().rows;
        }
        return groups;
    }
    // What every run of the two sets leaves, whatever its rig.
    void ExpectTwoSetFiles()
    {
        const std::vector<Group> groups = Groups();
        ASSERT_EQ(groups.size(), 4u);
        const std::string press = this->collection.m_Protocol.GetSetName(0);
        const std::string release = this->collection.m_Protocol.GetSetName(1);
        const std::vector<std::pair<std::string, std::string>> expected{
            {press, "1-Compress"}, {press, "1-Hold"}, {release, "1-Compress"}, {release, "1-End"}};
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].set, expected[i].first) << i;
            EXPECT_EQ(groups[i].cycle, expected[i].second) << i;
        }
        EXPECT_EQ(groups[3].rows, 1u);
        const std::vector<std::string> timing =
            test::FileLines(testFolder / "Logs" / "Spec1_PhaseTiming.csv");
        ASSERT_EQ(timing.size(), 5u);
        EXPECT_EQ(timing[0], "Set,SetName,Cycle,Phase,StartTime(s)");
        EXPECT_EQ(timing[1], "1," + CsvField(press) + ",1,Compress," + groups[0].firstTime);
        EXPECT_EQ(timing[2], "1," + CsvField(press) + ",1,Hold," + groups[1].firstTime);
        EXPECT_EQ(timing[3], "2," + CsvField(release) + ",1,Compress," + groups[2].firstTime);
        EXPECT_EQ(timing[4], "2," + CsvField(release) + ",1,End," + groups[3].firstTime);
        // One tracking row and one image a saved sample, named by its time.
        const std::vector<std::string> points =
            test::FileLines(testFolder / "Logs" / "Spec1_TrackingPoint.csv");
        ASSERT_GE(points.size(), 8u);
        EXPECT_EQ(points[0], "Time (mS),XPixel,YPixel");
        std::set<std::string> expectedImages;
        for (size_t i = 1; i < points.size(); ++i) {
            std::string digits = test::CommaFields(points[i])[0];
            expectedImages.insert("Spec1." + std::string(8 - digits.size(), '0') + digits + ".tif");
        }
        std::set<std::string> images;
        for (const auto& entry : std::filesystem::directory_iterator(testFolder / "Images"))
            images.insert(entry.path().filename().string());
        EXPECT_EQ(images, expectedImages);
        // The force at the end of the hold is the rig's.
        const size_t lastHold = groups[0].rows + groups[1].rows - 1;
        std::lock_guard<std::mutex> lock(reportLock);
        ASSERT_GT(forces.size(), lastHold);
        const auto [reported, real] = forces[lastHold];
        EXPECT_GT(real, 1000.0);
        EXPECT_NEAR(reported, real, 0.02 * real);
        EXPECT_EQ(phases.front(), "1 0 0");
        EXPECT_EQ(phases.back(), "4 0 1");
        EXPECT_EQ(phases.size(), 8u);
    }
    void ExpectDeformationRatioRows()
    {
        const std::vector<std::string> ratios =
            test::FileLines(testFolder / "Logs" / "Spec1_TissueDeformationRatio.csv");
        ASSERT_GE(ratios.size(), 2u);
        EXPECT_EQ(ratios[0], "Time (mS),TissueDeformationRatio");
        for (size_t i = 1; i < ratios.size(); ++i) {
            const double r = Number(test::CommaFields(ratios[i])[1]);
            EXPECT_TRUE(r >= 0.15 && r <= 0.85) << ratios[i];
        }
    }

    std::filesystem::path testFolder;
    std::mutex reportLock;
    std::condition_variable reported;
    std::vector<std::pair<double, double>> forces;
    // The rig's force as the run began, in uN.
    double forceAtStart = 0;
    std::vector<std::string> phases;
};

// Every simulated micro rig, for the tests that each of them must pass.
using MicroRigs = ::testing::Types<MicroTesterRigTest, StageRigTest, StagePiezoRigTest, PiezoSensorRigTest>;

} // namespace orbisk
