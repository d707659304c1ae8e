/*
 * Builds the emulators of one of four rig kinds, ties the device that moves the beam's base to a
 * shared rig model, and gives a collection the drivers, camera and window to use them. The
 * constructor does the wiring, Start brings up the ports, and AddDevices then copies the port
 * paths into the drivers, so it is called after Start. The emulators' callbacks and the camera
 * refer to the rig model without owning it, so the model must outlive them.
 */
#include "emulators/micro/micro_rig_bench.h"

#include "collections/collection.h"
#include "collections/display.h"
#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/piezo_xyz.h"
#include "devices/gen2/nubrenta.h"
#include "devices/radds/radds_controller.h"
#include "emulators/accessories/keyence_model.h"
#include "emulators/accessories/piezo_model.h"
#include "emulators/gen2/micro_tester_model.h"
#include "emulators/micro/micro_rig_camera.h"
#include "emulators/radds/radds_model.h"

namespace emulators {
namespace {

// The tester's Z motor: axis code 3 of its first layout.
constexpr int kTesterZMotor = 5;
// The channel and stage axis that move the base.
constexpr int kBaseAxis = 3;

void AddDevice(orbisk::Collection& collection, std::unique_ptr<orbisk::Device> device, int32_t id,
               const Emulator& emulator)
{
    device->SetId(id);
    device->SetPortName(emulator.PortPath());
    collection.m_Devices.emplace(id, std::move(device));
}

} // namespace

MicroRigBench::MicroRigBench(MicroRigModel& rig, MicroRigKind kind, std::filesystem::path flashFolder)
    : m_Kind(kind), m_FlashFolder(std::move(flashFolder))
{
    if (kind == MicroRigKind::Tester) {
        tester = Make(std::make_unique<MicroTesterModel>());
        rig.DriveBy(static_cast<MicroTesterModel&>(tester->Model()), kTesterZMotor);
        return;
    }
    // With StagePiezo the stage answers its driver but is not tied to the rig: the base then
    // follows the piezo alone, and moving the stage leaves the tip where it is.
    if (kind == MicroRigKind::Stage || kind == MicroRigKind::StagePiezo)
        stage = Make(std::make_unique<RaddsModel>());
    if (kind == MicroRigKind::Stage) {
        // The model reports microsteps, so the steps per um are multiplied by the microstep factor
        // before the rig divides by them.
        rig.DriveBy(static_cast<RaddsModel&>(stage->Model()), kBaseAxis,
                    orbisk::CRaddsController::kStepsPerMicrometre *
                        orbisk::CRaddsController::kMicrostepFactor);
        return;
    }
    piezo = Make(std::make_unique<PiezoModel>());
    sensor = Make(std::make_unique<KeyenceModel>());
    auto& piezoModel = static_cast<PiezoModel&>(piezo->Model());
    piezoModel.State().microsecondsPerStep = 10;
    rig.DriveBy(piezoModel, kBaseAxis);
    rig.ReadBy(static_cast<KeyenceModel&>(sensor->Model()));
}

MicroRigBench::~MicroRigBench()
{
    // The emulators go first, so that none is left running when the folder is removed. A failed
    // removal is ignored, as the error code overload keeps it from throwing in a destructor.
    m_Emulators.clear();
    if (stage) {
        std::error_code error;
        std::filesystem::remove_all(m_FlashFolder, error);
    }
}

Emulator* MicroRigBench::Make(std::unique_ptr<DeviceModel> model)
{
    // The vector owns the emulators through pointers, so the address returned here stays good when
    // a later Make grows the vector, until the destructor clears it.
    m_Emulators.push_back(std::make_unique<Emulator>(std::move(model)));
    return m_Emulators.back().get();
}

bool MicroRigBench::Start()
{
    // Stops at the first failure: the emulators before it stay started and those after it are not
    // tried.
    for (const auto& emulator : m_Emulators)
        if (!emulator->Start())
            return false;
    return true;
}

// Each device waits for a reply as long as on a real rig (the tester as
// long as in a run): the emulators share the computer's cores, and a reply
// that a busy machine delays must not be taken for a failed link.
void MicroRigBench::AddDevices(orbisk::Collection& collection) const
{
    // Ids run on from 1 over the devices present: StagePiezo gives stage 1, piezo 2, sensor 3,
    // while Piezo gives piezo 1, sensor 2.
    int32_t id = 1;
    if (tester) {
        auto device = std::make_unique<orbisk::CNubrenta>();
        device->SetByteTimeoutMs(orbisk::Device::kStopReplyTimeoutMs);
        device->SetPollIntervals(0, 2);
        AddDevice(collection, std::move(device), id++, *tester);
    }
    if (stage) {
        auto device = std::make_unique<orbisk::CRaddsController>();
        // The driver's own pauses are replaced by nothing, so they cost a test no time.
        device->SetSleep([](int) {});
        device->SetFlashMemoryFolders(m_FlashFolder / "shipped", m_FlashFolder / "user");
        AddDevice(collection, std::move(device), id++, *stage);
    }
    if (piezo)
        AddDevice(collection, std::make_unique<orbisk::PiezoXYZ>(), id++, *piezo);
    if (sensor)
        AddDevice(collection, std::make_unique<orbisk::KeyenceGT>(), id++, *sensor);
}

void AddRigCamera(orbisk::Collection& collection, const MicroRigModel& rig)
{
    auto camera = std::make_unique<MicroRigCamera>(rig);
    camera->SetId(1);
    // The run's scale is the zoom's times the camera's: the rig's at any zoom.
    camera->SetPixPerUmPerZoom(rig.GetSettings().pixelsPerMicron / collection.m_Parameters.GetZoom());
    collection.m_Cameras[1] = std::move(camera);
    orbisk::Display* window = collection.GetDisplay(collection.FindDisplay(orbisk::DisplayVideo, 1));
    if (!window) {
        auto headless = std::make_unique<orbisk::HeadlessDisplay>(orbisk::DisplayVideo);
        headless->m_Id = 1;
        headless->m_Key = 1;
        // The plain pointer is taken before the move, which empties `headless` but leaves the
        // window at the same address.
        window = headless.get();
        collection.m_Displays[1] = std::move(headless);
    }
    window->ChangeOverlay([&rig](orbisk::DisplayOverlay& overlay) {
        overlay.m_BoxCenterX = static_cast<int32_t>(rig.GetSettings().tipStartX);
        overlay.m_BoxCenterY = static_cast<int32_t>(rig.GetSettings().tipStartY);
    });
}

} // namespace emulators
