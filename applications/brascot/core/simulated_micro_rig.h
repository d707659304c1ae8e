#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace emulators {
class MicroRigBench;
class MicroRigModel;
} // namespace emulators

namespace orbisk {
class Collection;
}

namespace brascot {

// A simulated micro-compression rig that the hardware file names: its
// mechanics and the emulators of its devices run in this process, and the
// test's collection drives them through its real drivers and sees the rig's
// camera. It must outlive the collection's use of its devices.
class SimulatedMicroRig
{
public:
    ~SimulatedMicroRig();
    SimulatedMicroRig(const SimulatedMicroRig&) = delete;
    SimulatedMicroRig& operator=(const SimulatedMicroRig&) = delete;

    // Starts the rig of that name ("tester", "stage", "stage-piezo",
    // "piezo") and gives the collection its devices and camera in place of
    // any it had. Null, with `problem` told, for an unknown name or a rig
    // whose devices could not start.
    static std::unique_ptr<SimulatedMicroRig> Attach(const std::string& name, orbisk::Collection& collection,
                                                     std::string& problem);
    const emulators::MicroRigModel& Model() const { return *m_Model; }
    // The emulators of the rig's devices, whose links can be made to fail.
    const emulators::MicroRigBench& Bench() const { return *m_Bench; }

private:
    SimulatedMicroRig();

    std::filesystem::path m_FlashFolder;
    std::unique_ptr<emulators::MicroRigModel> m_Model;
    std::unique_ptr<emulators::MicroRigBench> m_Bench;
};

} // namespace brascot
