#pragma once

#include "emulators/core/emulator.h"
#include "emulators/micro/micro_rig_model.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace orbisk {
class Collection;
}

namespace emulators {

// The simulated rigs of the micro-compression collection, by what moves the
// beam's base: the micro tester's Z motor; the stage; the stage with a piezo
// on it and a contact sensor; the piezo alone with a contact sensor.
enum class MicroRigKind
{
    Tester,
    Stage,
    StagePiezo,
    Piezo,
};

// A simulated rig: the emulators of its devices wired to the rig's
// mechanics, and the drivers, camera and live window a collection needs to
// run a test on it in-process.
class MicroRigBench
{
public:
    // `flashFolder` holds the stage's flash memory files while the bench lives.
    MicroRigBench(MicroRigModel& rig, MicroRigKind kind, std::filesystem::path flashFolder);
    ~MicroRigBench();
    MicroRigBench(const MicroRigBench&) = delete;
    MicroRigBench& operator=(const MicroRigBench&) = delete;

    // Starts the emulators; false when a port cannot be made.
    bool Start();
    // Gives the collection the rig's devices on the emulators' ports.
    void AddDevices(orbisk::Collection& collection) const;

    // The emulators the rig has; null where it has none.
    Emulator* tester = nullptr;
    Emulator* stage = nullptr;
    Emulator* piezo = nullptr;
    Emulator* sensor = nullptr;

private:
    Emulator* Make(std::unique_ptr<DeviceModel> model);

    MicroRigKind m_Kind;
    std::filesystem::path m_FlashFolder;
    std::vector<std::unique_ptr<Emulator>> m_Emulators;
};

// The rig's camera (id 1), at the rig's scale for the collection's zoom, and
// its live window (the collection's for camera 1, else a window of id 1 without
// a screen) with the tracking box centred on the beam's tip at rest.
void AddRigCamera(orbisk::Collection& collection, const MicroRigModel& rig);

} // namespace emulators
