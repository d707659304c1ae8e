// What the hardware pages apply with OK reaches the test file and a template
// saved from it, and comes back when either is loaded.
#include "brascot/core/hardware_camera_page.h"
#include "brascot/core/hardware_heater_page.h"
#include "brascot/core/hardware_machine_pages.h"
#include "cameras/camera.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "devices/vt_controller.h"
#include "images/test_scratch_folder.h"
#include "platform/program_folder.h"
#include "platform/serial_port_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace brascot {
namespace {

namespace fs = std::filesystem;

class HardwareRoundTripTest : public orbisk::ScratchFolder
{
protected:
    // A test of the machine a hardware file names, from the shipped Demo template.
    std::unique_ptr<orbisk::Collection> Load(const fs::path& hardware, const fs::path& test)
    {
        std::unique_ptr<orbisk::Collection> collection;
        std::string token;
        orbisk::CollectionFile file;
        EXPECT_EQ(file.Load(collection, hardware, test, token, false), 1) << test;
        return collection;
    }
    // The test as Execute saves it, and a template saved from it; both loaded again.
    std::pair<std::unique_ptr<orbisk::Collection>, std::unique_ptr<orbisk::Collection>>
    SavedAndLoaded(orbisk::Collection& collection, const fs::path& hardware)
    {
        orbisk::CollectionFile file;
        EXPECT_EQ(file.Save(m_Folder / "Run1.tst", collection), 1);
        EXPECT_EQ(file.SaveTemplate(m_Folder / "Kept.tmt", collection), 1);
        return {Load(hardware, m_Folder / "Run1.tst"), Load(hardware, m_Folder / "Kept.tmt")};
    }
    static std::string Text(const fs::path& file)
    {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The template the build ships beside the programs.
    const fs::path m_Demo = orbisk::ProgramFolder().parent_path() / "Templates" / "Demo.tmt";
};

// The simulated machine: the camera's gain (80 where the Demo says 20) and
// shutter, the heater's set point and warnings.
TEST_F(HardwareRoundTripTest, TheSimulatedMachinesPagesAreKeptByTheTestAndItsTemplate)
{
    const fs::path hardware = orbisk::ProgramFolder() / "Hardware.ini";
    std::unique_ptr<orbisk::Collection> test = Load(hardware, m_Demo);
    ASSERT_TRUE(test && test->GetController() && !test->m_Cameras.empty());
    orbisk::Camera& camera = *test->m_Cameras.begin()->second;
    ASSERT_EQ(camera.GetGain(), 20.0);

    CameraPageModel cameraPage(camera, test->m_CameraOrientation);
    cameraPage.gain = 80;
    cameraPage.shutter = 7.5f;
    ASSERT_FALSE(cameraPage.Apply(camera, nullptr, test->m_CameraOrientation).error);
    HeaterPageModel heater(*test->GetController(), &test->m_Parameters, false);
    heater.setPoint = 36.5f;
    heater.warnings = false;
    heater.tolerance = 0.75f;
    heater.Apply(*test->GetController(), &test->m_Parameters);

    auto [reloaded, fromTemplate] = SavedAndLoaded(*test, hardware);
    EXPECT_NE(Text(m_Folder / "Run1.tst").find("CameraGain\t80\n"), std::string::npos);
    for (orbisk::Collection* loaded : {reloaded.get(), fromTemplate.get()}) {
        ASSERT_TRUE(loaded && loaded->GetController() && !loaded->m_Cameras.empty());
        orbisk::Camera& kept = *loaded->m_Cameras.begin()->second;
        const CameraPageModel shown(kept, loaded->m_CameraOrientation);
        EXPECT_EQ(shown.gain, 80u);
        EXPECT_FLOAT_EQ(shown.shutter, 7.5f);
        const HeaterPageModel heaterShown(*loaded->GetController(), &loaded->m_Parameters, false);
        EXPECT_FLOAT_EQ(heaterShown.setPoint, 36.5f);
        EXPECT_FALSE(heaterShown.warnings);
        EXPECT_FLOAT_EQ(heaterShown.tolerance, 0.75f);
    }
}

// A first-generation machine (not connected): the motors' idle current and
// the sync pulse; and the spring record of a Sylvaran spring system.
TEST_F(HardwareRoundTripTest, TheMotorSyncPulseAndSpringPagesAreKeptToo)
{
    // The controller the hardware file leaves to detection is a first-generation
    // one behind the FTDI port.
    orbisk::SetSerialPortList(std::make_shared<orbisk::FixedSerialPortList>(
        std::vector<orbisk::SerialPortInfo>{{"", "", "", "FTDIBUS\\VID_0403+PID_6001", true, "", ""}}));
    const fs::path hardware = m_Folder / "Hardware.ini";
    std::ofstream(hardware) << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\n"
                               "BEGIN_BLOCK\n\nBEGIN_DEVICES\n1\tPryllox5000\n";
    std::unique_ptr<orbisk::Collection> test = Load(hardware, m_Demo);
    ASSERT_TRUE(test && test->GetController());
    orbisk::vtController& controller = *test->GetController();
    controller.m_FirmwareRevision = 1700;

    MotorPageModel motors(controller);
    ASSERT_TRUE(motors.Enabled());
    motors.idleCurrent = true;
    motors.Apply(controller);
    SyncPulsePageModel sync(controller);
    ASSERT_TRUE(sync.Enabled());
    sync.generate = true;
    sync.divisor = 250;
    sync.Apply(controller);
    SpringPageModel spring(test->m_Parameters);
    spring.coefficients = {1.5, -0.25, 0.125, -2.0, 8.0, 120.0};
    spring.springId = 7;
    spring.Apply(test->m_Parameters);

    auto [reloaded, fromTemplate] = SavedAndLoaded(*test, hardware);
    for (orbisk::Collection* loaded : {reloaded.get(), fromTemplate.get()}) {
        ASSERT_TRUE(loaded && loaded->GetController());
        loaded->GetController()->m_FirmwareRevision = 1700;
        EXPECT_TRUE(MotorPageModel(*loaded->GetController()).idleCurrent);
        const SyncPulsePageModel syncShown(*loaded->GetController());
        EXPECT_TRUE(syncShown.generate);
        EXPECT_EQ(syncShown.divisor, 250);
        const SpringPageModel springShown(loaded->m_Parameters);
        EXPECT_EQ(springShown.coefficients, spring.coefficients);
        EXPECT_EQ(springShown.springId, 7);
    }
    orbisk::SetSerialPortList(nullptr);
}

} // namespace
} // namespace brascot
