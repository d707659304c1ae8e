#include "images/media_codecs.h"

#include "platform/message_log.h"
#include "platform/program_folder.h"

#include <dlfcn.h>

#include <mutex>

namespace orbisk {

MediaCodecsLoad LoadMediaCodecs(const std::filesystem::path& folder)
{
    MediaCodecsLoad load;
    const std::filesystem::path path = folder / kMediaCodecsFile;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        load.error = ::dlerror();
        return load;
    }
    const auto entry = reinterpret_cast<decltype(&orbisk_media_codecs)>(::dlsym(module, kMediaCodecsEntry));
    if (entry == nullptr) {
        load.error = ::dlerror();
        ::dlclose(module);
        return load;
    }
    load.codecs = entry();
    return load;
}

const MediaCodecsLoad& ProgramMediaCodecs()
{
    static std::once_flag once;
    static MediaCodecsLoad load;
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
