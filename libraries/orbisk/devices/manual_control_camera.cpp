#include "devices/manual_control_camera.h"

#include "platform/clock.h"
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

void SnapImageSeries(SnapshotSettings& settings, SnapshotSettingsEditor* editor, const Clock& clock,
                     const std::function<void(int64_t ms)>& sleep,
                     const std::function<bool(const std::filesystem::path&)>& save,
                     const std::function<void(const std::filesystem::path&)>& failed)
{
    SnapshotSettings edited = settings;
    if (editor == nullptr || !editor->Edit(edited) || !SnapshotSettingsAcceptable(edited.folder, edited.name))
        return;
    settings.folder = edited.folder;
    settings.name = edited.name;
    settings.number = edited.number;
    for (int image = 0; image < settings.count; ++image) {
        const int64_t start = clock.NowMs();
        const std::filesystem::path path = SnapshotPath(settings.folder, settings.name, settings.number);
        if (!save(path)) {
            failed(path);
            continue;
        }
        ++settings.number;
        if (const int64_t remaining = settings.periodMs - (clock.NowMs() - start); remaining > 0)
            sleep(remaining);
    }
}

} // namespace orbisk
