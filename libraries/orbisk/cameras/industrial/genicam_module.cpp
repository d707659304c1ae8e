/*
 * Loads the GenICam module on demand and puts its devices behind the ordinary device library
 * interface. AravisDeviceLibrary hands out one shared ModuleDeviceLibrary that holds just a loader
 * function; its first ListDevices or Open runs ProgramGenicamModule, which loads the module once
 * and keeps the result, failure included.
 */
#include "cameras/industrial/genicam_module.h"

#include "platform/loadable_module.h"
#include "platform/message_log.h"
#include "platform/program_folder.h"

#include <cstdlib>
#include <mutex>

namespace orbisk {

namespace {

void WriteToMessageLog(const std::string& text)
{
    MessageLog::GetInstance()->Printf("%s", text.c_str());
}

} // namespace

GenicamModuleLoad LoadGenicamModule(const std::filesystem::path& folder)
{
    const ModuleEntry entry = LoadModuleEntry(folder / kGenicamModuleFile, kGenicamModuleEntry);
    if (entry.function == nullptr)
        return {nullptr, entry.error};
    // The cast restores the signature declared for orbisk_genicam. decltype needs no more than the
    // declaration, so the program does not link against the module.
    return {reinterpret_cast<decltype(&orbisk_genicam)>(entry.function)(WriteToMessageLog), {}};
}

const GenicamModuleLoad& ProgramGenicamModule()
{
    static std::once_flag once;
    static GenicamModuleLoad load;
    // Threads that arrive during the first load wait here until `load` is filled. A failed load
    // also completes the call, so it is not tried again.
    std::call_once(once, [] {
        // The executable's own folder: the module ships with it wherever the
        // program folder has been pointed.
        load = LoadGenicamModule(ExecutableFolder());
        if (load.module == nullptr)
            MessageLog::GetInstance()->Printf("GenICam cameras cannot be used: %s\n", load.error.c_str());
        else if (std::getenv("ORBISK_GENICAM_FAKE") != nullptr)
            load.module->EnableFakeCamera();
    });
    return load;
}

std::vector<IndustrialDeviceInfo> ModuleDeviceLibrary::ListDevices()
{
    GenicamModule* module = m_Load().module;
    return module != nullptr ? module->Devices().ListDevices() : std::vector<IndustrialDeviceInfo>{};
}

std::unique_ptr<IndustrialDevice> ModuleDeviceLibrary::Open(const IndustrialDeviceInfo& device)
{
    GenicamModule* module = m_Load().module;
    return module != nullptr ? module->Devices().Open(device) : nullptr;
}

std::shared_ptr<IndustrialDeviceLibrary> AravisDeviceLibrary()
{
    static const auto library = std::make_shared<ModuleDeviceLibrary>(ProgramGenicamModule);
    return library;
}

void EnableFakeIndustrialCamera()
{
    if (GenicamModule* module = ProgramGenicamModule().module)
        module->EnableFakeCamera();
}

} // namespace orbisk
