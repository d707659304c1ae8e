#pragma once

#include <functional>

namespace orbisk {
class Camera;
class Collection;
struct ProtocolSet;
class vtController;
} // namespace orbisk

namespace brascot {

// The set editors the stage view chooses from: the cycle editor for every
// controller but the second generation, and the second generation's editors
// for one, two and three axes of its axis table.
enum class SetEditorKind
{
    Cycle,
    OneAxis,
    TwoAxis,
    ThreeAxis,
};

// What an editor is given: the set to edit (the stage view's own copy, which
// it keeps only on OK), the specimen's specified sizes in um (Z is 0), and
// the machine.
struct SetEditorRequest
{
    SetEditorKind kind = SetEditorKind::Cycle;
    orbisk::ProtocolSet* set = nullptr;
    double sizeXUm = 0;
    double sizeYUm = 0;
    double sizeZUm = 0;
    int trueStrainSegments = 0; // the cycle editor's segment count
    double frameRateBound = 15; // images per second the camera delivers (15 without a camera)
    orbisk::Collection* collection = nullptr;
    orbisk::vtController* controller = nullptr;
    orbisk::Camera* camera = nullptr; // null without a camera
    // Shows the test's hardware settings sheet, where the camera's resolution
    // can be lowered; empty when the program has no such sheet.
    std::function<void()> openHardwareSettings;
};

// Runs the set editors. The editors register one when they are built; until
// then the stage view's "Edit Set" stays disabled.
class SetEditorLauncher
{
public:
    virtual ~SetEditorLauncher() = default;
    virtual bool CanEdit(SetEditorKind kind) const = 0;
    // Runs the editor modally on request.set; true on OK.
    virtual bool Edit(const SetEditorRequest& request) = 0;
};

} // namespace brascot
