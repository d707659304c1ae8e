#include "cameras/industrial/dmk_models.h"
#include "cameras/industrial/genicam_module.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace orbisk {
namespace {

using GenicamModuleTest = ScratchFolder;

bool ModuleLoaded()
{
    const std::filesystem::path module = ExecutableFolder() / kGenicamModuleFile;
    return ::dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr;
}

TEST_F(GenicamModuleTest, IsLoadedFromBesideTheExecutableOnceAndListsTheSimulatedCamera)
{
    const GenicamModuleLoad load = LoadGenicamModule(ExecutableFolder());
    ASSERT_NE(load.module, nullptr) << load.error;
    EXPECT_EQ(ProgramGenicamModule().module, load.module);

    EnableFakeIndustrialCamera();
    const std::vector<IndustrialDeviceInfo> devices = AravisDeviceLibrary()->ListDevices();
    const auto fake = std::find_if(devices.begin(), devices.end(),
                                   [](const IndustrialDeviceInfo& device) { return device.id == "Fake_1"; });
    ASSERT_NE(fake, devices.end());
    EXPECT_EQ(fake->UniqueName(), "Fake 1");
    EXPECT_NE(AravisDeviceLibrary()->Open(*fake), nullptr);
}

// A camera made from a hardware file does not load Aravis; the first look for
// a device does, and lists the simulated camera when the environment asks for
// it. In a fresh process, so that no other test has loaded it.
TEST_F(GenicamModuleTest, IsLoadedWhenACameraFirstLooksForItsDevice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DMK33UXCamera camera;
            if (ModuleLoaded())
                ExitChild(1);
            ::setenv("ORBISK_GENICAM_FAKE", "1", 1);
            const bool found = camera.Open() == 1 && AravisDeviceLibrary()->ListDevices().size() == 1;
            ExitChild(!ModuleLoaded() ? 2 : !found ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Whatever stands where the module should be, the load fails with the
// loader's reason, which names what it could not use.
TEST_F(GenicamModuleTest, AFolderWithoutTheModuleGivesTheReason)
{
    const std::filesystem::path module = m_Folder / kGenicamModuleFile;
    Dl_info tiff{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::TIFFOpen), &tiff), 0);
    const struct
    {
        const char* what;
        std::function<void()> place;
        std::string named;
    } cases[] = {
        {"no file", [] {}, module.string()},
        {"a file that is no library", [&] { std::ofstream(module) << "not a library"; }, module.string()},
        {"a library without the entry", [&] { std::filesystem::create_symlink(tiff.dli_fname, module); },
         kGenicamModuleEntry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(module);
        c.place();
        const GenicamModuleLoad load = LoadGenicamModule(m_Folder);
        EXPECT_EQ(load.module, nullptr);
        EXPECT_NE(load.error.find(c.named), std::string::npos) << load.error;
    }
}

// Without the module a camera is absent, and told as one that is not attached.
TEST_F(GenicamModuleTest, WithoutTheModuleNoDeviceIsFoundAndTheCameraSaysSo)
{
    static GenicamModuleLoad missing;
    missing = LoadGenicamModule(m_Folder);
    ASSERT_EQ(missing.module, nullptr);
    const auto library =
        std::make_shared<ModuleDeviceLibrary>([]() -> const GenicamModuleLoad& { return missing; });
    EXPECT_TRUE(library->ListDevices().empty());
    EXPECT_EQ(library->Open({"Fake_1", "Fake", "1"}), nullptr);

    HeadlessUiService ui;
    DMK33UXCamera camera(library);
    camera.SetUiService(&ui);
    EXPECT_EQ(camera.Open(), -1);
    EXPECT_EQ(camera.Initialize(), -1);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "No Camera Detected\nCheck Connections...");
}

} // namespace
} // namespace orbisk
