/*
 * Checks the folder and name of a snapshot request, builds the numbered file names and runs the
 * series of images. SnapImageSeries takes over edited settings when they pass the same check that
 * supplies the dialog's message. Saving, waiting and failure reports go through the caller's
 * functions, so the loop holds just the timing and the numbering.
 */
#include "devices/manual_control_camera.h"

#include "platform/clock.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

namespace orbisk {

std::string SnapshotSettingsProblem(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return "Please enter the Base Path: the folder the images go to.";
    if (folder.size() < 3)
        return "The Base Path \"" + folder + "\" is too short to name a folder (at least 3 characters).";
    if (name.empty())
        return "Please enter the Name Base of the images.";
    // Both slash kinds are refused on every platform, and the message shows the first one found.
    if (const size_t separator = name.find_first_of("/\\"); separator != std::string::npos)
        return std::string("The Name Base must be a plain name: it holds \"") + name[separator] + "\".";
    // Two dots are refused anywhere in the name, so "a..b" fails too.
    if (name.find("..") != std::string::npos)
        return "The Name Base must be a plain name: it holds \"..\".";
    return {};
}

bool SnapshotSettingsAcceptable(const std::string& folder, const std::string& name)
{
    return SnapshotSettingsProblem(folder, name).empty();
}

std::string SnapshotNotWritten(const std::filesystem::path& path)
{
    return "Invalid File Location\nSnapped Image not written:\n" + path.string() +
           "\nThe folder does not exist or cannot be written.\nPlease Try Again";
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
    // The editor works on a copy, so a cancelled or refused edit leaves the caller's settings as
    // they were.
    SnapshotSettings edited = settings;
    if (editor == nullptr || !editor->Edit(edited) || !SnapshotSettingsAcceptable(edited.folder, edited.name))
        return;
    // Count and period are not taken from the edited copy; the loop runs with the caller's.
    settings.folder = edited.folder;
    settings.name = edited.name;
    settings.number = edited.number;
    for (int image = 0; image < settings.count; ++image) {
        const int64_t start = clock.NowMs();
        const std::filesystem::path path = SnapshotPath(settings.folder, settings.name, settings.number);
        // A failed image uses up one of the count but keeps its number: with count 3 from number
        // 7, a failure on the second gives 007, 008 (failed), 008.
        if (!save(path)) {
            failed(path);
            continue;
        }
        // The log's line reaches the status bar and the control panels' log.
        MessageLog::GetInstance()->Write("Image Saved: " + path.string() + "\n");
        ++settings.number;
        // The period runs from the start of the image, so saving time counts: with 1000 ms and a
        // save of 300 ms the sleep is 700 ms, and after 1200 ms there is none.
        if (const int64_t remaining = settings.periodMs - (clock.NowMs() - start); remaining > 0)
            sleep(remaining);
    }
}

} // namespace orbisk
