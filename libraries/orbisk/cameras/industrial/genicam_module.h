#pragma once

#include "cameras/industrial/industrial_device.h"

#include <filesystem>
#include <string>

// Aravis, and through it GLib, GIO, libxml2, libusb and libudev, is a module of
// its own beside the program (aravis/), loaded when a GenICam camera is first
// looked for: linked into every program it cost each start several
// milliseconds, also in the programs that never see a camera.

namespace orbisk {

// What the module gives.
class GenicamModule
{
public:
    virtual ~GenicamModule() = default;
    // The machine's GenICam devices, for the life of the process.
    virtual IndustrialDeviceLibrary& Devices() = 0;
    // Makes Aravis' simulated camera the one device of the list.
    virtual void EnableFakeCamera() = 0;
};

// Where the module writes the library's errors.
using GenicamLog = void (*)(const std::string& text);

// The module's file and the one function it exports.
inline constexpr char kGenicamModuleFile[] = "liborbisk_genicam.so";
inline constexpr char kGenicamModuleEntry[] = "orbisk_genicam";

// What loading the module gave: the module, or why there is none (naming the
// file).
struct GenicamModuleLoad
{
    GenicamModule* module = nullptr;
    std::string error;
};

// Loads the module from `folder`, its errors written to the message log; a
// module once loaded is never unloaded.
GenicamModuleLoad LoadGenicamModule(const std::filesystem::path& folder);

// The module beside the program's executable, loaded on the first call from
// any thread; a failure is written to the message log once. With
// ORBISK_GENICAM_FAKE set in the environment its list holds the simulated
// camera.
const GenicamModuleLoad& ProgramGenicamModule();

// The devices of a module that `load` gives when first asked: none listed and
// none opened when it gives no module.
class ModuleDeviceLibrary final : public IndustrialDeviceLibrary
{
public:
    using Loader = const GenicamModuleLoad& (*)();
    explicit ModuleDeviceLibrary(Loader load) : m_Load(load) {}
    std::vector<IndustrialDeviceInfo> ListDevices() override;
    std::unique_ptr<IndustrialDevice> Open(const IndustrialDeviceInfo& device) override;

private:
    Loader m_Load;
};

} // namespace orbisk

// Defined by the module alone.
extern "C" orbisk::GenicamModule* orbisk_genicam(orbisk::GenicamLog log);
