#pragma once

#include "collections/collect_veltrane_biaxial.h"
#include "emulators/core/emulator.h"
#include "platform/headless_ui_service.h"

#include "testing/machine_codes_guard.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orbisk {

using test::FileLines;

// The default set, shortened: 1 s stretch and 1 s recovery, data at 10 Hz.
inline ProtocolSet ShortSet()
{
    ProtocolSet set;
    set.stretchDuration = 1.0;
    set.recoveryDuration = 1.0;
    set.dataFrequencyIndex = 9;
    return set;
}

// A biaxial collection writing into a scratch test folder ("Run<n>"), on a
// controller behind an emulator that the test starts.
class BiaxialEmulatedTest : public ::testing::Test
{
    // Connecting reports the machine process-wide: start from none and put back what was there.
    test::MachineCodesGuard m_MachineCodes;

protected:
    BiaxialEmulatedTest(std::unique_ptr<emulators::DeviceModel> model, std::string name)
        : emulator(std::move(model)), name(std::move(name))
    {
    }
    void SetUp() override
    {
        folder =
            std::filesystem::temp_directory_path() / ("biaxial_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Logs");
        collection.m_TestFilePath = folder / (name + ".tst");
        collection.m_TestFolder = folder;
        collection.m_TestName = name;
        collection.m_DataFileFormat = 1;
        collection.SetUiService(&ui);
        ASSERT_TRUE(emulator.Start());
    }
    void TearDown() override
    {
        collection.Finish();
        std::filesystem::remove_all(folder);
    }
    void AddController(std::unique_ptr<Device> device)
    {
        device->SetId(1);
        collection.m_Devices.emplace(1, std::move(device));
    }
    void InitializeAndSetup()
    {
        ASSERT_EQ(collection.Initialize(), 1);
        collection.RequestTestStart();
        ASSERT_EQ(collection.Setup(), 1);
    }
    // Runs the test; once `started` holds (or after 20 s, on a machine busy
    // enough), waits a little and then does `interrupt` on another thread.
    void RunInterrupted(const std::function<bool()>& started, const std::function<void()>& interrupt)
    {
        std::thread interrupter([&] {
            for (int i = 0; i < 4000 && !started(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            interrupt();
        });
        EXPECT_EQ(collection.Run(nullptr), 1);
        interrupter.join();
    }
    std::vector<std::string> DataRows() { return FileLines(folder / (name + "Data.csv")); }

    std::filesystem::path folder;
    HeadlessUiService ui;
    emulators::Emulator emulator;
    CollectVeltraneBiaxial collection;
    std::string name;
};

} // namespace orbisk
