#include "devices/manual_control_camera.h"

#include "platform/number_text.h"

namespace orbisk {

bool SnapshotSettingsAcceptable(const std::string& folder, const std::string& name)
{
    return folder.size() >= 3 && !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::filesystem::path SnapshotPath(const std::string& folder, const std::string& name, int number)
{
    return std::filesystem::path(folder) / (name + "." + FormatC("%03d", number) + ".jpg");
}

} // namespace orbisk
