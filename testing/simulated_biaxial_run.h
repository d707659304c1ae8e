#pragma once

// A biaxial collection on the simulated controller in a test folder of its
// own ("Run1" in `folder`), as the control program places a test: the run's
// tests and the tick's benchmark drive it with clocks of their own.
#include "collections/collect_veltrane_biaxial.h"
#include "devices/vt_virtual.h"
#include "platform/clock.h"
#include "platform/ui_service.h"

#include <filesystem>
#include <memory>

namespace orbisk::test {

inline void PlaceSimulatedBiaxialRun(CollectVeltraneBiaxial& collection, const std::filesystem::path& folder,
                                     const Clock& deviceClock, UiService& ui)
{
    std::filesystem::create_directories(folder / "Logs");
    std::filesystem::create_directories(folder / "Images");
    collection.m_TestFilePath = folder / "Run1.tst";
    collection.m_TestFolder = folder;
    collection.m_TestName = "Run1";
    collection.m_DataFileFormat = 1;
    auto device = std::make_unique<vtVirtual>(deviceClock);
    device->SetId(1);
    collection.m_Devices.emplace(1, std::move(device));
    collection.SetUiService(&ui);
}

} // namespace orbisk::test
