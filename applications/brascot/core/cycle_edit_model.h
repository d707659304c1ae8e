#pragma once

#include "brascot/core/set_timing_fields.h"
#include "collections/multi_set_protocol.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orbisk {
class UiService;
class vtController;
} // namespace orbisk

namespace brascot {

struct SetEditorRequest;

// One axis of the cycle editor as its controls show it; a list position of
// -1 is a list without selection.
struct CycleEditAxis
{
    std::vector<std::string> modes;
    std::vector<std::string> functions;
    std::vector<std::string> units;
    int mode = -1;
    int function = -1;
    int unit = -1;
    // The set's mode is none this editor offers (strain or force from image,
    // or force where the controller allows none): it is shown alone, cannot
    // be changed and is written back as it was.
    bool modeKept = false;
    int32_t keptMode = orbisk::ModeDisp;
    std::string magnitudeLabel; // "Stretch Magnitude" or "Load Magnitude"
    float magnitude = 0.0f;
    int32_t preloadType = orbisk::PreloadNone;
    float preload = 0.0f;
};

// The fastest the axes may be driven (um/s) for the X and Y functions, and
// the rates above which the planar biaxial second generation warns.
struct CycleVelocityLimits
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t xWarning = 0; // 0: no warning
    int32_t yWarning = 0;
};

// The rules of the cycle editor, the "Set Parameter Editor" of every
// controller but the second generation, for the X and Y axes. It edits a copy
// of the caller's set, which changes only when Ok() returns true.
class CycleEditModel : public SetTimingFields
{
public:
    struct Machine
    {
        orbisk::vtController* controller = nullptr;
        std::array<double, 2> sizes{}; // specimen sizes, um
        int trueStrainSegments = 10;
        double frameRate = 15.0; // of the camera; 15 without one
        bool hasDataLink = false;
    };
    static Machine MachineOf(const SetEditorRequest& request);
    static CycleVelocityLimits VelocityLimits(const orbisk::vtController& controller, int32_t xFunction,
                                              int32_t yFunction);

    CycleEditModel(orbisk::ProtocolSet& set, const Machine& machine, orbisk::UiService& ui);

    // The uniaxial family edits X alone: every Y control is hidden and the X
    // group is captioned "Magnitude".
    bool Uniaxial() const { return m_Uniaxial; }
    std::string XCaption() const { return m_Uniaxial ? "Magnitude" : "X Axis"; }
    std::string XPreloadLabel() const;
    bool SendGroupVisible() const { return m_HasDataLink; }

    // Handlers, after the controls were read into the fields.
    void OnModeChanged(int axis);
    void OnSameAsX();
    // The checks, their box and the warning question; true when the
    // caller's set was written (the editor closes).
    bool Ok();

    std::array<CycleEditAxis, 2> m_Axes{};

private:
    std::vector<std::string> ModeList() const;
    std::vector<std::string> FunctionList(int32_t mode) const;
    std::vector<std::string> UnitList(int axis, int32_t mode) const;
    int32_t Mode(int axis) const;
    int32_t Function(int axis) const;
    int32_t Units(int axis) const;
    // Fills the function and unit lists and the label for the axis's mode.
    void Refill(int axis);
    // The displacement (um) of the axis's magnitude, as the velocity checks see it.
    double Displacement(int axis) const;
    bool MissingChoice(std::string& caption) const;
    // The shortest stretch or recovery (s) other than none.
    double MinimumDuration() const;
    void CheckX(std::string& errors, std::string& warnings) const;
    void CheckY(std::string& errors, std::string& warnings) const;
    void CheckPreloads(std::string& errors);
    std::string SegmentWarnings() const;

    orbisk::vtController& m_Controller;
    orbisk::UiService& m_Ui;
    orbisk::ProtocolSet& m_Caller;
    orbisk::ProtocolSet m_Set; // the copy edited
    std::array<double, 2> m_Sizes;
    int m_Segments;
    bool m_Uniaxial;
    bool m_HasDataLink;
    bool m_Gen2;
    bool m_Gen1;
};

} // namespace brascot
