/*
 * Loads the codecs module from a folder, calls its exported function for the codecs, and keeps one
 * shared result for the whole program.
 */
#include "images/media_codecs.h"

#include "platform/loadable_module.h"
#include "platform/message_log.h"
#include "platform/program_folder.h"

#include <mutex>

namespace orbisk {

MediaCodecsLoad LoadMediaCodecs(const std::filesystem::path& folder)
{
    const ModuleEntry entry = LoadModuleEntry(folder / kMediaCodecsFile, kMediaCodecsEntry);
    if (entry.function == nullptr)
        return {nullptr, entry.error};
    // The entry comes back as a generic function pointer and must be cast to its declared type
    // before the call.
    return {reinterpret_cast<decltype(&orbisk_media_codecs)>(entry.function)(), {}};
}

const MediaCodecsLoad& ProgramMediaCodecs()
{
    static std::once_flag once;
    static MediaCodecsLoad load;
    // Callers arriving during the load wait for it, so the reference returned below refers to a
    // finished result; a failure is kept too, and not retried.
    std::call_once(once, [] {
        // The executable's own folder: the module ships with it wherever the
        // program folder has been pointed.
        load = LoadMediaCodecs(ExecutableFolder());
        if (load.codecs == nullptr)
            MessageLog::GetInstance()->Printf("Images and videos cannot be read or written: %s\n",
                                              load.error.c_str());
    });
    return load;
}

} // namespace orbisk
