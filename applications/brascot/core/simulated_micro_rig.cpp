/*
 * Builds a simulated rig by name and swaps it in for a collection's devices and cameras. Attach
 * looks the name up in kRigs, starts the bench on a fresh model, and only then clears the
 * collection and adds the rig's own devices and camera. An unknown name or a failed start thus
 * returns null with the collection unchanged.
 */
#include "brascot/core/simulated_micro_rig.h"

#include "collections/collection.h"
#include "emulators/micro/micro_rig_bench.h"
#include "emulators/micro/micro_rig_model.h"
#include "platform/message_log.h"

#include <array>
#include <atomic>
#include <unistd.h>
#include <utility>

namespace brascot {
namespace {

constexpr std::array<std::pair<const char*, emulators::MicroRigKind>, 4> kRigs{{
    {"tester", emulators::MicroRigKind::Tester},
    {"stage", emulators::MicroRigKind::Stage},
    {"stage-piezo", emulators::MicroRigKind::StagePiezo},
    {"piezo", emulators::MicroRigKind::Piezo},
}};

} // namespace

SimulatedMicroRig::SimulatedMicroRig() : m_Model(std::make_unique<emulators::MicroRigModel>())
{
    // The stage keeps its flash memory files here while the rig lives.
    static std::atomic<int> next{0};
    // The process id keeps two running programs apart and the counter two rigs within one, so no
    // two live rigs share flash files.
    m_FlashFolder = std::filesystem::temp_directory_path() /
                    ("brascot-rig-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
}

// Defined here because the header only forward-declares the model and the bench, and unique_ptr
// needs the complete types to delete them. The bench, declared last, goes before the model it was
// built on.
SimulatedMicroRig::~SimulatedMicroRig() = default;

std::unique_ptr<SimulatedMicroRig>
SimulatedMicroRig::Attach(const std::string& name, orbisk::Collection& collection, std::string& problem)
{
    const auto* rig =
        std::find_if(kRigs.begin(), kRigs.end(), [&name](const auto& r) { return name == r.first; });
    if (rig == kRigs.end()) {
        problem = "The hardware file names the simulated rig \"" + name +
                  "\", which is none of tester, stage, stage-piezo and piezo.";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<SimulatedMicroRig> simulated(new SimulatedMicroRig);
    simulated->m_Bench = std::make_unique<emulators::MicroRigBench>(*simulated->m_Model, rig->second,
                                                                    simulated->m_FlashFolder);
    if (!simulated->m_Bench->Start()) {
        problem = "The simulated " + name + " rig's devices could not be started.";
        return nullptr;
    }
    // The rig is all the hardware there is.
    if (!collection.m_Devices.empty() || !collection.m_Cameras.empty())
        orbisk::MessageLog::GetInstance()->Write("The simulated rig replaces the devices and cameras of the "
                                                 "hardware file.\n");
    collection.m_Devices.clear();
    collection.m_Cameras.clear();
    simulated->m_Bench->AddDevices(collection);
    emulators::AddRigCamera(collection, *simulated->m_Model);
    return simulated;
}

} // namespace brascot
