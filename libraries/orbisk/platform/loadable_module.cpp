/*
 * Opens a shared library with dlopen and looks up one symbol in it, handing back either the
 * address or the loader's own error text.
 */
#include "platform/loadable_module.h"

#include <dlfcn.h>

namespace orbisk {

ModuleEntry LoadModuleEntry(const std::filesystem::path& path, const char* entry)
{
    ModuleEntry found;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        found.error = ::dlerror();
        return found;
    }
    found.function = ::dlsym(module, entry);
    if (found.function == nullptr) {
        // Copied before dlclose, which may replace the pending error text.
        found.error = ::dlerror();
        ::dlclose(module);
    }
    return found;
}

} // namespace orbisk
