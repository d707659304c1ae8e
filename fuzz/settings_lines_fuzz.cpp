// The settings line of one device, camera or display entry, as the collection
// file reader hands it over after the entry's id and name. The first byte
// chooses whose line it is; the line is written back afterwards.

#include "cameras/industrial/dmk_models.h"
#include "cameras/uvc/uvc_models.h"
#include "cameras/virtual_camera.h"
#include "collections/display.h"
#include "collections/not_present_camera.h"
#include "collections/not_present_device.h"
#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/labview_device.h"
#include "devices/accessories/piezo_xyz.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "devices/gen1/vt_gen1.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/vt_virtual.h"
#include "fuzz/fuzz_input.h"
#include "orbisk-qt/display_settings_lines.h"

#include <functional>
#include <locale>
#include <sstream>

namespace {

using Reader = std::function<void(std::istream& in, std::string& token, std::ostream& out)>;

// T is the base type, so a maker of any derived class fits. Each call makes a new entry, and
// nothing carries over from one input to the next.
template <class T> Reader EntryReader(std::function<std::unique_ptr<T>()> make)
{
    // The maker is captured by value because the parameter is gone by the time the reader runs.
    return [make](std::istream& in, std::string& token, std::ostream& out) {
        std::unique_ptr<T> entry = make();
        entry->ReadSettings(in, 1, token);
        // Writes whatever the read left behind, also after a line that was cut short or malformed.
        entry->WriteSettings(out);
    };
}

// The position in this list is part of the input format: the first byte modulo the list's length
// picks the reader. Adding or moving an entry changes which reader existing inputs reach.
const std::vector<Reader>& Readers()
{
    using namespace orbisk;
    // Built on the first call and not changed afterwards, so references to its elements stay valid
    // between calls.
    static const std::vector<Reader> readers{
        EntryReader<Device>([] { return std::make_unique<vtVirtual>(); }),
        EntryReader<Device>([] { return std::make_unique<vtGen2>(); }),
        EntryReader<Device>([] { return std::make_unique<NotPresentDevice>(27, "TempControl"); }),
        EntryReader<Camera>([] { return std::make_unique<VirtualCamera>(); }),
        EntryReader<Camera>([] { return std::make_unique<NotPresentCamera>(CAMERA_DAGE, "DageCamera"); }),
        EntryReader<Display>([] { return std::make_unique<HeadlessDisplay>(DisplayVideo); }),
        [](std::istream& in, std::string& token, std::ostream& out) {
            // These settings are read and written without an entry object, so they have their own
            // function. The overlay is filled and written together with them.
            VideoWindowSettings settings;
            DisplayOverlay overlay;
            settings.Read(in, 1, token, overlay);
            settings.Write(out, overlay);
        },
        [](std::istream& in, std::string& token, std::ostream& out) {
            ImageWindowSettings settings;
            settings.Read(in, 1, token);
            settings.Write(out);
        },
        [](std::istream& in, std::string& token, std::ostream& out) {
            ConsoleSettings settings;
            settings.Read(in, 1, token);
            settings.Write(out);
        },
        EntryReader<Device>([] { return std::make_unique<vtGen1>(); }),
        EntryReader<Camera>([] { return std::make_unique<DMK33UXCamera>(); }),
        EntryReader<Device>([] { return std::make_unique<PiezoXYZ>(); }),
        EntryReader<Device>([] { return std::make_unique<KeyenceGT>(); }),
        EntryReader<Device>([] { return std::make_unique<ThorTempControlTC200>(); }),
        EntryReader<Device>([] { return std::make_unique<CLabviewDevice>(); }),
        EntryReader<Camera>([] { return std::make_unique<LogitechWebCam>(); }),
        EntryReader<Camera>([] { return std::make_unique<CSee3Cam>(); }),
        EntryReader<Camera>([] { return std::make_unique<ArducamOV9281>(); }),
    };
    return readers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    // With 18 readers, a byte of 24 gives 6, the video window settings.
    const Reader& reader = Readers()[input.Byte() % Readers().size()];
    std::istringstream in{std::string(input.RestAsText())};
    // Set before the first read, so that numbers are parsed with a decimal point whatever the
    // program's global locale is.
    in.imbue(std::locale::classic());
    std::ostringstream out;
    std::string token;
    // The written text is not compared with the input; the run only has to get through reading and
    // writing.
    reader(in, token, out);
    return 0;
}
