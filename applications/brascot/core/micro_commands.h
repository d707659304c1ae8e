#pragma once

namespace brascot {

class CBrascotApp;
class CBrascotDoc;
class CommandState;

// The micro-compression tester's manual requests from the Tools menu: Snap
// Image, the piezo calibration and the stage's positions and exercise. Each
// posts its request word for the manual-control loop, so it is offered only
// while that loop runs (before Execute, and after the test), as are the
// Specimen menu's Comments and Dimensions. GUI thread.
class MicroCommands
{
public:
    MicroCommands(CBrascotDoc& document, CBrascotApp& app) : m_Document(document), m_App(app) {}

    void Update(CommandState& state) const;
    // False when `id` is none of these commands.
    bool Run(int id);

private:
    bool InManualControl() const;

    CBrascotDoc& m_Document;
    CBrascotApp& m_App;
};

} // namespace brascot
