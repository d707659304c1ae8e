// The BEGIN_HARDWAREOPTS section: the hardware settings that belong to a test.
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "collections/keyword_section.h"
#include "collections/machine_fit.h"
#include "collections/section_line.h"
#include "devices/vt_controller.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <array>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <span>

namespace orbisk {

namespace {

// The size of the per-axis arrays below. The writer also limits its axis count to it.
constexpr size_t kAxes = 6;

// What the section gave, applied only once the section has ended properly.
struct HardwareOptions
{
    // Left empty when the section has no such line, and the controller then keeps the value it
    // had.
    std::optional<int32_t> templateHardwareVersion;
    std::optional<double> temperatureSetPoint;
    bool preloadGiven = false;
    // In the order of the line: first value, the gains kx and ky, tolerance, settling frames.
    std::array<int32_t, 5> preload{};
    int32_t firstVelocity = 8;
    int32_t firstAcceleration = 10;
    int32_t gainScale = 1;
    bool axisPreloadGiven = false;
    // -1 marks an axis the section did not set; ApplyControllerOptions leaves that axis as it is.
    std::array<int32_t, kAxes> axisVelocity{-1, -1, -1, -1, -1, -1};
    std::array<int32_t, kAxes> axisAcceleration{-1, -1, -1, -1, -1, -1};
    // Per camera (first, second): what the section named.
    struct CameraOptions
    {
        std::string type;
        std::optional<double> shutter;
        std::optional<int32_t> gain, focus;
        bool autoShutter = false, autoGain = false;
        // Not optional, unlike shutter, gain and focus: a section without the line applies mode 0.
        int32_t resolution = 0;
        std::optional<CameraRoi> roi;
    };
    std::array<CameraOptions, 2> cameras;
    int32_t cameraOrientation = 0; // the first camera's
    // Per axis, position loop then load loop: mode, first parameter, three gains.
    std::vector<std::array<double, 10>> loops;
    // This value, the divisor and the directions are applied whether or not the section named
    // them, so a missing line puts the default given here into the controller.
    int32_t idleCurrent = 0;
    int32_t syncPulseDivisor = -1;
    std::array<double, kAxes> directions{1, 1, 1, 1, 1, 1};
};

// A camera key without the "2" of the second camera; empty for any other key,
// which has no value to read.
std::string CameraKey(const std::string& key)
{
    // "CameraGain2" gives "CameraGain". "CameraROI2" loses its "2" as well but is not in the list,
    // so it gives an empty string and is left to its own branch in ReadHardwareOption.
    const std::string name = !key.empty() && key.back() == '2' ? key.substr(0, key.size() - 1) : key;
    for (const char* known : {"CameraShutter", "CameraGain", "CameraResolution", "CameraType", "CameraFocus"})
        if (name == known)
            return name;
    return {};
}

// Force-control speeds and accelerations go to the controller, which takes 1 to 10;
// a file must not hand it more.
int32_t MotionStep(int32_t value)
{
    // 0 becomes 1 and 25 becomes 10; values from 1 to 10 pass unchanged.
    return std::clamp(value, 1, 10);
}

// A camera's line ("CameraShutter2", say) into that camera's options.
void ReadCameraOption(const std::string& key, const std::string& name, SectionLine& line,
                      HardwareOptions& options)
{
    // The key has at least one character here, since CameraKey returned a name for it.
    const bool second = key.back() == '2';
    HardwareOptions::CameraOptions& camera = options.cameras[second ? 1 : 0];
    const std::string value = line.Word();
    const bool automatic = UpperAscii(value) == "AUTO";
    if (automatic && second && (name == "CameraShutter" || name == "CameraGain"))
        line.Notice("the second camera has no automatic setting; it is read as 0");
    // Automatic reaches this as a number only for the second camera, which is given 0. For the
    // first camera the callers set the automatic flag and leave the value empty, so its shutter
    // and gain are not overwritten.
    const auto number = [&] { return automatic ? 0.0 : line.ToDouble(value, {}); };
    // A camera takes its gain and focus as whole numbers.
    const auto whole = [&] { return automatic ? 0 : line.ToInt(value, {}); };
    if (name == "CameraShutter") {
        camera.autoShutter |= automatic && !second;
        if (!automatic || second) {
            camera.shutter = number();
            if (!Camera::IsRecordable(*camera.shutter))
                line.Error("\"" + value + "\" is not a shutter a camera takes (0 to " +
                           FormatInt(std::numeric_limits<int32_t>::max()) + " ms)");
        }
    } else if (name == "CameraGain") {
        camera.autoGain |= automatic && !second;
        if (!automatic || second)
            camera.gain = whole();
    } else if (name == "CameraResolution") {
        camera.resolution = line.ToInt(value, {});
    } else if (name == "CameraType") {
        camera.type = value;
    } else {
        // CameraFocus is the one name left of the five CameraKey returns. "Auto" is read as 0
        // here, for either camera.
        camera.focus = whole();
    }
}

// One line of the section into `options`; false for a key this program does not know.
bool ReadHardwareOption(const std::string& key, SectionLine& line, HardwareOptions& options)
{
    if (key == "TemplateHardwareVersion") {
        options.templateHardwareVersion = line.Int();
    } else if (key == "TemperatureSetPoint") {
        options.temperatureSetPoint = line.Double();
    } else if (key == "PreloadSettings" || key == "PreloadSettingsEx" || key == "PreloadSettingsEx2") {
        // The three keys share their first five numbers. PreloadSettingsEx adds a velocity and a
        // gain scale; PreloadSettingsEx2 adds a velocity, an acceleration and a gain scale, in
        // that order.
        options.preloadGiven = true;
        for (int32_t& value : options.preload)
            value = line.Int();
        // Back to the defaults first, so a shorter line that follows a longer one does not inherit
        // its velocity, acceleration or scale.
        options.firstVelocity = 8;
        options.firstAcceleration = 10;
        options.gainScale = 1;
        if (key != "PreloadSettings") {
            options.firstVelocity = line.Int();
            if (key == "PreloadSettingsEx2")
                options.firstAcceleration = line.Int();
            options.gainScale = line.Int();
        }
        // The same test as in ApplyControllerOptions: a scale of 100 or one that is not positive
        // leaves the gains as they are, any other must give both gains a value on the full scale.
        // The plain key has scale 1, so its gains are checked too. Reporting it here ties the
        // refusal to the line.
        const int32_t scale = options.gainScale;
        if (scale > 0 && scale != 100 &&
            (!GainOnFullScale(options.preload[1], scale) || !GainOnFullScale(options.preload[2], scale)))
            line.Error("the gains " + FormatInt(options.preload[1]) + " and " +
                       FormatInt(options.preload[2]) + " on a gain scale of " + FormatInt(scale) +
                       " exceed what the controller holds");
    } else if (key == "PreloadAxisSettings") {
        options.axisPreloadGiven = true;
        const auto groups = line.CountedGroups(2, kAxes);
        // Axes beyond the count on the line are not touched. A -1 written in the file has the same
        // effect as leaving the axis out.
        for (size_t axis = 0; axis < groups.size(); ++axis) {
            options.axisVelocity[axis] = line.ToInt(groups[axis][0], "velocity");
            options.axisAcceleration[axis] = line.ToInt(groups[axis][1], "acceleration");
        }
    } else if (key == "MotionControlAdvancedSettings") {
        // The last such line wins as a whole; loops from an earlier one are not merged with it.
        options.loops.clear();
        for (const std::vector<std::string>& group : line.CountedGroups(10, kAxes)) {
            std::array<double, 10> values{};
            // Ten values make two loops of five. Indices 0 and 5 are the loop modes and are read
            // as whole numbers; 1 and 6 are the factors, 2 to 4 and 7 to 9 the gains.
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = i % 5 == 0 ? line.ToInt(group[i], "loop mode") : line.ToDouble(group[i], {});
            options.loops.push_back(values);
        }
    } else if (key == "IdleCurrent") {
        options.idleCurrent = line.Int();
    } else if (key == "SyncPulseDivisor") {
        options.syncPulseDivisor = line.Int();
    } else if (key == "TestMode") {
        // Touches the first axis only, and any word other than "compression" gives 1. An
        // AxisDirections line writes the same entry, so the later of the two lines decides.
        options.directions[0] = UpperAscii(line.Word()) == "COMPRESSION" ? -1.0 : 1.0;
    } else if (key == "AxisDirections") {
        const auto groups = line.CountedGroups(1, kAxes);
        for (size_t axis = 0; axis < groups.size(); ++axis)
            options.directions[axis] = line.ToDouble(groups[axis][0], "direction");
    } else if (const std::string name = CameraKey(key); !name.empty()) {
        ReadCameraOption(key, name, line, options);
    } else if (key == "CameraOrientation") {
        options.cameraOrientation = line.Int();
    } else if (key == "CameraROI" || key == "CameraROI2") {
        CameraRoi roi;
        // Naming the region is what enables it; the line has no switch of its own, and the writer
        // leaves the line out for a region that is off.
        roi.enabled = true;
        roi.x = line.Int();
        roi.y = line.Int();
        roi.width = line.Int();
        roi.height = line.Int();
        options.cameras[key == "CameraROI2" ? 1 : 0].roi = roi;
    } else {
        MessageLog::GetInstance()->Write("Unknown Control Parameter Name in Data File\n");
        MessageLog::GetInstance()->Write("\n");
        line.Notice("not a setting this program knows; ignored");
        // False keeps the caller from adding its notice about the collection type to a key that
        // already has one.
        return false;
    }
    return true;
}

// The cameras' settings, in the order of the collection's cameras.
void ApplyCameraOptions(const HardwareOptions& options, Collection& collection)
{
    // Options go by position, not by id: the first entry goes to the first camera in the map,
    // whatever its number.
    auto camera = collection.m_Cameras.begin();
    for (size_t i = 0; i < options.cameras.size(); ++i) {
        const HardwareOptions::CameraOptions& given = options.cameras[i];
        // With fewer than two cameras, the options left over are dropped.
        if (camera == collection.m_Cameras.end())
            break;
        Camera& target = *camera->second;
        target.SetName(given.type);
        if (given.shutter)
            target.SetShutter(*given.shutter);
        if (given.gain)
            target.SetGain(*given.gain);
        if (given.focus)
            target.SetFocus(*given.focus);
        // Set after the plain values, so a section that gives both a number and "Auto" ends with
        // the automatic setting switched on last.
        if (given.autoShutter)
            target.SetAutoShutter(true);
        if (given.autoGain)
            target.SetAutoGain(true);
        target.SetMode(static_cast<uint8_t>(given.resolution));
        if (given.roi)
            target.SetRoi(*given.roi); // only the cameras that have a region take it
        // The collection keeps the mode as well, because WriteHardwareOptions takes the resolution
        // from here and not from the camera.
        collection.m_CameraResolutionModes[i] = static_cast<uint8_t>(given.resolution);
        if (i == 0)
            collection.m_CameraOrientation = options.cameraOrientation;
        ++camera;
    }
}

// The controller's settings: its motion settings, loops and directions.
void ApplyControllerOptions(const HardwareOptions& options, vtController& controller)
{
    if (options.templateHardwareVersion)
        controller.m_TemplateHardwareVersion = *options.templateHardwareVersion;
    if (options.temperatureSetPoint)
        controller.m_TemperatureSetPoint = *options.temperatureSetPoint;
    MotionSettings& settings = controller.m_MotionSettings;
    if (options.preloadGiven) {
        const int32_t scale = options.gainScale;
        // Scale 100 is already the full scale, and a scale of 0 or less cannot be converted, so in
        // both cases the gains are taken as given.
        const bool rescaled = scale != 100 && scale > 0;
        const std::optional<int32_t> kx =
            rescaled ? GainOnFullScale(options.preload[1], scale) : options.preload[1];
        const std::optional<int32_t> ky =
            rescaled ? GainOnFullScale(options.preload[2], scale) : options.preload[2];
        // All or nothing: if either gain has no value on the full scale, the whole line is
        // refused, and the tolerance, velocity and the rest keep their previous values too.
        if (kx && ky) {
            settings.firstValue = options.preload[0];
            settings.kx = *kx;
            settings.ky = *ky;
            settings.tolerance = options.preload[3];
            settings.settlingFrames = options.preload[4];
            // The stored gains are now on the full scale and have to say so. Otherwise a file
            // written from them would have its gains converted a second time on reading.
            settings.gainScale = rescaled ? 100 : scale;
            // One velocity serves all axes here. The per-axis values below come afterwards and
            // override it, whichever line came first in the file.
            settings.velocity.fill(MotionStep(options.firstVelocity));
            settings.acceleration.fill(MotionStep(options.firstAcceleration));
        } else {
            MessageLog::GetInstance()->Printf("PreloadSettings refused: gains %d %d on a gain scale of %d\n",
                                              options.preload[1], options.preload[2], scale);
        }
    }
    if (options.axisPreloadGiven) {
        for (size_t axis = 0; axis < kAxes; ++axis) {
            // The mark is tested before MotionStep, which would otherwise turn -1 into a velocity
            // of 1.
            if (options.axisVelocity[axis] != -1)
                settings.velocity[axis] = MotionStep(options.axisVelocity[axis]);
            if (options.axisAcceleration[axis] != -1)
                settings.acceleration[axis] = MotionStep(options.axisAcceleration[axis]);
        }
    }
    const std::span<AxisLoops> axisLoops = controller.GetControlLoops();
    // Stops at the shorter of the two, so a file with loops for six axes on a controller with two
    // sets only those two.
    for (size_t axis = 0; axis < std::min(options.loops.size(), axisLoops.size()); ++axis) {
        LoopSettings* loops[2] = {&axisLoops[axis].position, &axisLoops[axis].load};
        for (size_t loop = 0; loop < 2; ++loop) {
            // For the position loop v points at values 0 to 4, for the load loop at values 5 to 9.
            const double* v = &options.loops[axis][loop * 5];
            // The mode travelled as a double with the gains. One that does not convert leaves the
            // old mode in place, while the factor and gains are still taken.
            if (const std::optional<int32_t> mode = CheckedInteger<int32_t>(v[0]))
                loops[loop]->mode = *mode;
            else
                MessageLog::GetInstance()->Printf("MotionControlAdvancedSettings: loop mode %g refused\n",
                                                  v[0]);
            loops[loop]->factor = v[1];
            loops[loop]->gains = {v[2], v[3], v[4]};
        }
    }
    // Copied only after the preload and per-axis steps, so the active settings start out equal to
    // the finished ones.
    controller.m_ActiveMotionSettings = settings;
    controller.m_IdleCurrent = options.idleCurrent;
    controller.m_SyncPulseDivisor = options.syncPulseDivisor;
    for (size_t axis = 0; axis < kAxes; ++axis) {
        controller.SetAxisDirection(static_cast<int>(axis), options.directions[axis]);
        // Read back from the controller rather than copied from the options, so this records the
        // direction the controller holds.
        controller.m_AppliedAxisDirections[axis] = controller.GetAxisDirection(static_cast<int>(axis));
    }
}

} // namespace

// Collects the lines first and applies them once the next section's start is reached, so `token`
// holds that start for the caller. Returns 1 on every path; what was refused or ignored goes to
// the report and the log.
int32_t CollectionFile::ReadHardwareOptions(std::string& token, Collection& collection)
{
    HardwareOptions options;
    NextToken(m_Stream, token);
    while (!IsSectionStart(token)) {
        if (m_Stream.fail())
            return 1; // a section that runs to the end of the file applies nothing
        // A copy, because `token` is overwritten with the next word while the loop is still on
        // this entry.
        const std::string key = token;
        SectionLine line(m_Stream, key, m_Report);
        // Only a biaxial test applies these options (to its controller and cameras).
        if (ReadHardwareOption(key, line, options) && collection.m_Type != kBiaxialCollectionType)
            line.Notice(NotUsedByText(collection.m_Type));
        NextToken(m_Stream, token);
    }
    // Sections of other tests were still read to their end, which gives their notices and leaves
    // the stream at the next section.
    if (collection.m_Type != kBiaxialCollectionType)
        return 1;
    // The cameras come before the search for a controller, so their settings are applied even when
    // none is found.
    ApplyCameraOptions(options, collection);
    if (collection.FindControllerId(true) == kNotPresentId)
        return 1;
    if (vtController* controller = collection.GetController())
        ApplyControllerOptions(options, *controller);
    return 1;
}

void CollectionFile::WriteHardwareOptions(std::ostream& out, Collection& collection)
{
    if (collection.m_Type != kBiaxialCollectionType) {
        out << '\n';
        return;
    }
    // Stays null when no controller is found; its lines are then left out and the cameras' lines
    // are still written.
    vtController* controller = nullptr;
    if (collection.FindControllerId(true) != kNotPresentId)
        controller = collection.GetController();
    if (controller) {
        const MotionSettings& s = controller->m_MotionSettings;
        const int axes = std::min(controller->GetAxisCount(), static_cast<int>(kAxes));
        out << "TemplateHardwareVersion\t" << controller->m_TemplateHardwareVersion << '\n';
        out << "TemperatureSetPoint\t" << NumberText(controller->m_TemperatureSetPoint) << '\n';
        // Carries only the first axis's velocity and acceleration, which the reader spreads over
        // all axes. The PreloadAxisSettings line after it restores the others.
        if (controller->UsesForceControlGains()) {
            out << "PreloadSettingsEx2 " << s.firstValue << ' ' << s.kx << ' ' << s.ky << ' ' << s.tolerance
                << ' ' << s.settlingFrames << ' ' << s.velocity[0] << ' ' << s.acceleration[0] << ' '
                << s.gainScale << '\n';
        }
        // The count comes first, then a pair for each axis: two axes with velocities 8 and 6 and
        // accelerations 10 and 9 give "PreloadAxisSettings 2 8 10 6 9".
        out << "PreloadAxisSettings " << axes;
        for (int a = 0; a < axes; ++a)
            out << ' ' << s.velocity[static_cast<size_t>(a)] << ' ' << s.acceleration[static_cast<size_t>(a)];
        out << '\n';
        const std::span<const AxisLoops> axisLoops = controller->GetControlLoops();
        if (!axisLoops.empty()) {
            const int loopAxes = std::min(axes, static_cast<int>(axisLoops.size()));
            out << "MotionControlAdvancedSettings " << loopAxes;
            for (int a = 0; a < loopAxes; ++a) {
                const AxisLoops& axis = axisLoops[static_cast<size_t>(a)];
                // Position before load, mode and factor before the gains: the order in which
                // ReadHardwareOption and ApplyControllerOptions split the ten values.
                for (const LoopSettings* loop : {&axis.position, &axis.load}) {
                    out << ' ' << loop->mode << ' ' << NumberText(loop->factor);
                    for (double gain : loop->gains)
                        out << ' ' << NumberText(gain);
                }
            }
            out << '\n';
        }
        if (controller->UsesIdleCurrent())
            out << "IdleCurrent " << controller->m_IdleCurrent << '\n';
        out << "SyncPulseDivisor " << controller->m_SyncPulseDivisor << '\n';
        // Covers what a TestMode line would say about the first axis, so that key is read but not
        // written.
        out << "AxisDirections " << axes;
        for (int a = 0; a < axes; ++a)
            out << ' ' << NumberText(controller->GetAxisDirection(a));
        out << '\n';
    }
    int index = 0;
    for (auto& [id, camera] : collection.m_Cameras) {
        // The reader has room for the options of two cameras, so further ones are not written.
        if (index == 2)
            break;
        // The index moves on in this line. From here it is 1 for the first camera and 2 for the
        // second, hence the test against 1 below and the "index - 1" for the resolution.
        const std::string suffix = index++ == 0 ? "" : "2";
        out << "CameraType" << suffix << '\t' << camera->GetTypeName() << '\n';
        const bool first = index == 1;
        // "Auto" is written for the first camera only, because the reader would take it as 0 for
        // the second; that one gets its present number.
        out << "CameraShutter" << suffix << '\t'
            << (first && camera->IsAutoShutter() ? "Auto" : NumberText(camera->ReadShutter())) << '\n';
        out << "CameraGain" << suffix << '\t'
            << (first && camera->IsAutoGain() ? "Auto" : NumberText(camera->GetGain())) << '\n';
        if (camera->GetCameraType() == CAMERA_LOGITECH_WEBCAM)
            out << "CameraFocus" << suffix << '\t' << NumberText(camera->GetFocus()) << '\n';
        else
            out << "CameraResolution" << suffix << '\t'
                << static_cast<int>(collection.m_CameraResolutionModes[index - 1]) << '\n';
        // The planar biaxial product always looks along its axes.
        const auto* biaxial = dynamic_cast<const CollectVeltraneBiaxial*>(&collection);
        if (first && camera->GetCameraType() != CAMERA_LOGITECH_WEBCAM && biaxial &&
            !biaxial->IsPlanarBiaxialProduct())
            out << "CameraOrientation\t" << collection.m_CameraOrientation << '\n';
        // A region that is off must not be written, since reading the line would switch it on.
        if (CameraRoi roi; camera->GetRoi(roi) && roi.enabled)
            out << "CameraROI" << suffix << ' ' << roi.x << ' ' << roi.y << ' ' << roi.width << ' '
                << roi.height << '\n';
    }
    out << '\n';
}

} // namespace orbisk
