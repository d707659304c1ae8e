/*
 * Reads, programs and erases the memory of a load cell and the matching factors in the control
 * box, with text fields as the editing buffer between window and hardware. Read, Program and
 * EraseEeprom settle any question with the operator first, then hand their work to Access, which
 * waits for the manual-control loop to hold before DoRead, DoProgram or DoErase talks to the
 * controller. The work therefore uses the fields as they stand when the hold arrives. Results come
 * back through the fields and the status line, followed by the change callback.
 */
#include "brascot/core/srom_program_model.h"

#include "brascot/core/deferred_calls.h"
#include "brascot/core/load_cell_factor.h"
#include "devices/gen2/vt_gen2.h"
#include "platform/checked_integer.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <cmath>

namespace brascot {
namespace {

// The sensor type whose numbers are polynomial coefficients, from constant to cubic. The
// conversions between load cell factor and gauge factor do not apply to it, so its values pass
// through as typed or stored.
constexpr int kThermistor = 5;

double Number(const std::string& text)
{
    return orbisk::LeadingDouble(text);
}

} // namespace

SromProgramModel::SromProgramModel(orbisk::vtController* controller, orbisk::UiService& ui,
                                   DeferredCalls& timers)
    : m_Controller(controller), m_Ui(ui), m_Timers(timers)
{
}

SromProgramModel::~SromProgramModel()
{
    *m_Alive = false;
}

// Runs one access at a time. A request made while another is still in progress, or without a
// controller, is dropped and not queued, so the caller gets no status change from it.
void SromProgramModel::Access(std::function<void()> work)
{
    if (m_Hold != nullptr || m_Controller == nullptr)
        return;
    // The hold is stored before waiting on it, so IsAccessing is already true when the work runs
    // and stays true until the deferred release.
    m_Hold = std::make_unique<ControllerHold>(m_Controller, m_Timers);
    m_Hold->WhenHeld([this, alive = m_Alive, work = std::move(work)](bool held) {
        // The callback owns a copy of the shared flag, which stays readable after the model is
        // gone; it has to be tested before any member is used.
        if (!*alive)
            return;
        // When the loop did not hold in time the work is skipped and the status keeps its earlier
        // text, but the release below still has to be scheduled, or later requests would all be
        // dropped.
        if (held)
            work();
        // Let the loop go once this tick is over: the hold must not end inside its own callback.
        m_Timers.CallAfter(0, [this, alive] {
            if (*alive)
                m_Hold.reset();
            Notify();
        });
        Notify();
    });
}

void SromProgramModel::Read()
{
    Access([this] { DoRead(); });
}

void SromProgramModel::DoRead()
{
    // For any other kind of controller the cast gives null. Both results then stay at -1, and the
    // fields are filled as after a failed read.
    auto* gen2 = dynamic_cast<orbisk::vtGen2*>(m_Controller);
    Fields& f = m_Fields;
    orbisk::Gen2LoadCellRom rom;
    double excitation = 0.0, reference = 0.0, system = 0.0, second = 0.0;
    const int rs = gen2 != nullptr ? gen2->ReadLoadCellSrom(f.channel, rom) : -1;
    const int re =
        gen2 != nullptr ? gen2->ReadLoadCellEeprom(f.channel, excitation, reference, system, second) : -1;
    // Without a valid control box entry the system factor counts as 0, so the conversion below
    // yields no number and the load cell factor shows as "-".
    if (re != 1)
        system = 0.0;
    // This value has no field in the window. It is kept here so that DoProgram can write it back
    // with the three the operator edits.
    m_EepromSecond = re == 1 ? second : 0.0;
    f.excitation = SromNumberText(excitation);
    f.analogReference = SromNumberText(reference);
    f.systemFactor = SromNumberText(system);
    f.forceResolution.clear();
    if (rs == 1) {
        f.serialNumber = orbisk::FormatC("%d", rom.serialNumber);
        f.fullScale = SromNumberText(rom.capacity);
        f.gaugeFactor = SromNumberText(rom.factoryFactor);
        // Kinds above 7 have no layout. A stored 9, for example, shows as type 0, and Program then
        // warns that the type is undefined.
        f.sensorType = rom.kind <= 7 ? rom.kind : 0;
        f.noLoad = SromNumberText(rom.further1);
        f.deflection = SromNumberText(rom.further2);
        f.direction = rom.sign == -1 ? 1 : 0;
        double loadCellFactor = rom.field20;
        // The sensor stores the gauge factor, while the operator works with the load cell factor,
        // so the latter is computed from the control box's values. A stored 30 with system factor
        // 100 and excitation 5 gives about 1.849. A thermistor shows the stored number instead and
        // has no force resolution.
        if (f.sensorType != kThermistor) {
            loadCellFactor = SromLoadCellFactor(rom.factoryFactor, system, excitation);
            const double sign = f.direction == 1 ? -1.0 : 1.0;
            f.forceResolution =
                SromNumberText(SromForceResolution(sign, rom.capacity, loadCellFactor, system, excitation));
        }
        f.loadCellFactor = SromNumberText(loadCellFactor);
    } else {
        f.sensorType = 0;
        f.serialNumber.clear();
        f.fullScale.clear();
        f.gaugeFactor.clear();
        f.loadCellFactor.clear();
        // -1 means no direction chosen; DoProgram turns it into a sign of 0.
        f.direction = -1;
    }
    m_Status = orbisk::FormatC("Axis %d READ: srom %s | eeprom %s", f.channel + 1, SromResultWord(rs).c_str(),
                               EepromResultWord(re).c_str());
}

// Collects all the doubts into one question, so the operator answers once. A legacy sensor skips
// both checks, and a thermistor needs no system factor. Only Yes goes on to the hardware.
void SromProgramModel::Program()
{
    const Fields& f = m_Fields;
    std::string warnings;
    if (f.sensorType == 0 && !f.legacy)
        warnings += "Sensor Type is undefined.\n";
    if (Number(f.systemFactor) < 1e-4 && f.sensorType != kThermistor && !f.legacy)
        warnings += "System Factor is undefined.\n";
    if (!warnings.empty() && m_Ui.MessageBox(orbisk::CautiousQuestion(
                                 warnings + "\n\nWould you like to program anyway?",
                                 orbisk::MB_YESNO | orbisk::MB_ICONQUESTION)) != orbisk::IDYES)
        return;
    Access([this] { DoProgram(); });
}

void SromProgramModel::DoProgram()
{
    auto* gen2 = dynamic_cast<orbisk::vtGen2*>(m_Controller);
    Fields& f = m_Fields;
    const int channel = f.channel;
    // A fraction is dropped, so "4321.9" is stored as 4321; a value that does not fit 32 bits
    // stops here, before anything is written.
    const std::optional<int32_t> serial = orbisk::CheckedInteger<int32_t>(Number(f.serialNumber));
    if (!serial) {
        m_Ui.MessageBox("Not programmed: the serial number is not a whole number the memory holds.", "",
                        orbisk::MB_ICONERROR);
        return;
    }
    const double fullScale = Number(f.fullScale);
    orbisk::Gen2LoadCellRom rom;
    rom.serialNumber = *serial;
    rom.capacity = static_cast<float>(fullScale);
    // A legacy sensor gets only serial number, capacity and the gauge factor as typed, without
    // conversion. The unused fields are reset to match what was written, and neither the control
    // box nor the calibration lists are touched.
    if (f.legacy) {
        f.sensorType = 0;
        f.loadCellFactor = f.noLoad = f.deflection = SromNumberText(0.0);
        rom.factoryFactor = static_cast<float>(Number(f.gaugeFactor));
        const int ws = gen2 != nullptr ? gen2->WriteLoadCellSrom(channel, rom) : -1;
        m_Status = orbisk::FormatC("Axis %d WRITE: srom %s", channel + 1, SromResultWord(ws).c_str());
        return;
    }
    const double sign = f.direction == 0 ? 1.0 : f.direction > 0 ? -1.0 : 0.0;
    const double loadCellFactor = Number(f.loadCellFactor);
    const double noLoad = Number(f.noLoad);
    const double deflection = Number(f.deflection);
    const double excitation = Number(f.excitation);
    const double reference = Number(f.analogReference);
    const double system = Number(f.systemFactor);
    double factor = Number(f.gaugeFactor);
    // The load cell factor is the input here, and the gauge factor field is overwritten with the
    // result: 2.0 with system factor 100 and excitation 5 gives 32.4474. For a thermistor the
    // typed gauge factor is used as it is.
    if (f.sensorType != kThermistor) {
        factor = SromGaugeFactor(loadCellFactor, system, excitation);
        f.gaugeFactor = SromNumberText(factor);
        f.forceResolution =
            SromNumberText(SromForceResolution(sign, fullScale, loadCellFactor, system, excitation));
    }
    // A value that is no number would be written into the sensor's memory.
    for (double value :
         {factor, fullScale, loadCellFactor, noLoad, deflection, excitation, reference, system})
        if (!std::isfinite(value)) {
            m_Ui.MessageBox(
                "Not programmed: a value is not a number.\nPlease check the System Factor and the "
                "Excitation Voltage.",
                "", orbisk::MB_ICONERROR);
            return;
        }
    rom.factoryFactor = static_cast<float>(factor);
    rom.kind = static_cast<uint8_t>(f.sensorType);
    rom.field20 = static_cast<float>(loadCellFactor);
    rom.further1 = static_cast<float>(noLoad);
    rom.sign = static_cast<int8_t>(sign);
    rom.further2 = static_cast<float>(deflection);
    int ws = -1;
    int we = -1;
    if (gen2 != nullptr) {
        // The sensor, the control box and the controller's calibration must agree on serial number
        // and factor, so all of them are given the same values in one hold, along with the user's
        // calibration list.
        ws = gen2->WriteLoadCellSrom(channel, rom);
        we = gen2->WriteLoadCellEeprom(channel, excitation, reference, system, m_EepromSecond);
        gen2->WriteLoadCellCalibration(channel, *serial, factor);
        KeepUserCalibration(*gen2, *serial, factor);
    }
    m_Status = orbisk::FormatC("Axis %d WRITE: srom %s | eeprom %s", channel + 1, SromResultWord(ws).c_str(),
                               EepromResultWord(we).c_str());
}

void SromProgramModel::EraseEeprom()
{
    if (m_Ui.MessageBox(orbisk::CautiousQuestion(
            "This will permanently destroy these\nload cell control box factors\nstored on the "
            "EEPROM.\n\nA power cycle or collect new are required\nto see these changes.\n\nAre you "
            "sure?",
            orbisk::MB_YESNO | orbisk::MB_ICONQUESTION)) != orbisk::IDYES)
        return;
    Access([this] { DoErase(); });
}

// Clears only the control box's entry for the channel; the sensor's own memory stays. With the
// system factor back at 0, a later Program asks about it again, unless the sensor is a thermistor
// or legacy.
void SromProgramModel::DoErase()
{
    if (auto* gen2 = dynamic_cast<orbisk::vtGen2*>(m_Controller))
        gen2->ClearLoadCellEeprom(m_Fields.channel);
    m_Status = orbisk::FormatC("Axis %d WRITE: eeprom cleared", m_Fields.channel + 1);
    m_Fields.excitation = SromNumberText(0.0);
    m_Fields.systemFactor = SromNumberText(0.0);
}

void SromProgramModel::Notify()
{
    if (m_Changed)
        m_Changed();
}

} // namespace brascot
