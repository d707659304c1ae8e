#pragma once

#include "display/resize_rect.h"

namespace brascot {

class SignConventionModel;
class StrainControlSetupModel;

// What "Strain Control from Image Tracking Settings" edits: the tracking
// rectangle's colour and whether the strain-control start-up message shows.
struct StrainControlSettings
{
    orbisk::ColorRef color = 0;
    bool showStartupMessage = true;
};

// The small set-up dialogs of a test, shown modally on the GUI thread; tests
// answer from a script.
class SetupPrompts
{
public:
    virtual ~SetupPrompts() = default;
    // "Sign Conventions": true on OK, after the model stored the signs.
    virtual bool EditSignConventions(SignConventionModel& model) = 0;
    // "Sylvaran Physical Setup" preset with `mode` (0 load cell, 1 spring):
    // true on "Apply", with the chosen mode in `mode`.
    virtual bool AskSylvaranMode(int& mode) = 0;
    // "Strain Control from Image Tracking Settings": true on OK with the choices.
    virtual bool EditStrainControlSettings(StrainControlSettings& settings) = 0;
    // "Temperature not within Setpoint Tolerance": true on "Yes";
    // `turnWarningsOff` gets the "Do Not show this warning again" box.
    virtual bool AskTemperatureWarning(bool& turnWarningsOff) = 0;
    // "Strain Control from Image Tracking": true on "Proceed with Test".
    virtual bool SetUpStrainControl(StrainControlSetupModel& model) = 0;
};

} // namespace brascot
