#pragma once

#include "brascot/core/controller_hold.h"
#include "brascot/core/srom_settings.h"

#include <functional>
#include <memory>
#include <string>

namespace orbisk {
class UiService;
class vtController;
} // namespace orbisk

namespace brascot {

class DeferredCalls;

// "Load Cell Settings Programmer": reads, programs and erases a sensor
// channel's serial memory and the control box's factors of a second-
// generation controller. Each access holds the manual-control loop from its
// start until it has run; an access whose hold does not come in time does
// nothing. Numbers are edited as text. GUI thread; `changed` tells the
// window to show the fields again.
class SromProgramModel
{
public:
    struct Fields
    {
        int channel = 0;
        int sensorType = 0;
        int direction = -1; // -1 none, 0 positive, 1 negative
        bool legacy = false;
        std::string serialNumber;
        std::string fullScale;
        std::string gaugeFactor;
        std::string loadCellFactor;
        std::string noLoad;
        std::string deflection;
        std::string excitation;
        std::string analogReference;
        std::string systemFactor;
        std::string forceResolution;
    };

    SromProgramModel(orbisk::vtController* controller, orbisk::UiService& ui, DeferredCalls& timers);
    ~SromProgramModel();
    SromProgramModel(const SromProgramModel&) = delete;
    SromProgramModel& operator=(const SromProgramModel&) = delete;

    void SetChanged(std::function<void()> changed) { m_Changed = std::move(changed); }

    Fields& Edit() { return m_Fields; }
    const Fields& Values() const { return m_Fields; }
    const std::string& Status() const { return m_Status; }
    SromTypeLayout Layout() const { return SromLayoutOfType(m_Fields.sensorType); }
    bool IsAccessing() const { return m_Hold != nullptr; }

    // "Read", and a change of the channel.
    void Read();
    void Program();
    void EraseEeprom();

private:
    // Runs `work` once the loop holds, then lets it go.
    void Access(std::function<void()> work);
    void DoRead();
    void DoProgram();
    void DoErase();
    void Notify();

    orbisk::vtController* m_Controller;
    orbisk::UiService& m_Ui;
    DeferredCalls& m_Timers;
    std::function<void()> m_Changed;
    Fields m_Fields;
    std::string m_Status = "Ready!";
    double m_EepromSecond = 0.0;
    std::unique_ptr<ControllerHold> m_Hold;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace brascot
