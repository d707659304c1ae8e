#pragma once

#include "brascot/core/set_editor_launcher.h"
#include "brascot/core/set_param_edit_base.h"
#include "brascot/core/set_timing_fields.h"
#include "collections/multi_set_protocol.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brascot {

// One axis of a set editor as its controls show it. A list position of -1
// is a list without selection.
struct SetEditAxis
{
    std::string caption; // "<axis name> Axis"
    std::vector<std::string> modes;
    std::vector<std::string> functions;
    std::vector<std::string> units;
    int mode = -1;
    int function = -1;
    int unit = -1;
    float magnitude = 0.0f;
    int32_t preloadType = orbisk::PreloadNone;
    float preload = 0.0f; // shown: the set's preload divided by preloadFactor
    std::string preloadLabel;
    double preloadFactor = 1.0;
    bool enabled = true;        // false for a further axis without any control mode
    bool preloadEnabled = true; // false for Z beside a pressure regulator
};

// The rules of the "Set Parameter Editor" for one, two or three axes of a
// second-generation controller, without its window. It edits a copy of the
// caller's set; Ok() writes the caller's set only when the set passed the
// checks (or the controller skips them), so that Cancel leaves it unchanged.
class SetEditModel : public CSetParamEditBase, public SetTimingFields
{
public:
    struct Machine
    {
        const std::vector<orbisk::ControllerAxis>* axes = nullptr;
        orbisk::vtController* controller = nullptr;
        orbisk::Camera* camera = nullptr;           // null without a camera
        std::array<double, 3> sizes{};              // specimen sizes, um
        bool hasDataLink = false;                   // the test has the external data-acquisition link
        std::function<void()> openHardwareSettings; // empty while there is no such sheet
    };

    // What the stage view's request tells of the machine, and the number of
    // axes its editor kind edits.
    static Machine MachineOf(const SetEditorRequest& request);
    static int AxisCountOf(SetEditorKind kind);

    // `axisCount` is 1, 2 or 3 (the axes edited, X first).
    SetEditModel(int axisCount, orbisk::ProtocolSet& set, const Machine& machine, orbisk::UiService& ui);

    int AxisCount() const { return m_AxisCount; }
    // The "Send To COM Port" group: the one- and two-axis editors have it,
    // shown only when the test has the data-acquisition link.
    bool HasSendGroup() const { return m_AxisCount < 3; }
    bool SendGroupVisible() const { return HasSendGroup() && m_HasDataLink; }
    // "Same As X": the two-axis editor on a planar biaxial machine.
    bool SameAsXVisible() const;

    // Handlers, after the controls were read into the fields.
    void OnModeChanged(int axis);
    void OnSameAsX();
    // The checks in order, their messages in one box, the camera question;
    // true when the caller's set was written (the editor closes).
    // The repetitions or a phase's time beyond what a run takes, named with
    // its bounds; empty when the set's timing can run.
    std::string BeyondTheRun() const;
    bool Ok();

    std::array<SetEditAxis, 3> m_Axes{};

private:
    void InitialiseAxis(int axis);
    void RefillForMode(int axis, int32_t mode);
    int32_t SelectedMode(int axis) const;
    // The first list without selection that the operator can choose in, and its caption.
    bool FindMissingChoice(std::string& caption) const;

    int m_AxisCount;
    orbisk::ProtocolSet& m_Caller;
    orbisk::ProtocolSet m_Set; // the copy edited
    bool m_HasDataLink;
};

} // namespace brascot
