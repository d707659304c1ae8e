/*
 * Holds the page models for idle current, sync pulse and spring. Each copies its values when
 * built, and its Apply compares them with the target before storing them, returning whether
 * something differed. The motor and sync pulse pages also switch themselves off, with a note, when
 * the firmware is too old.
 */
#include "brascot/core/hardware_machine_pages.h"

#include "brascot/core/float_almost_equal.h"
#include "collections/collection_parameters.h"
#include "devices/gen1/vt_gen1.h"

#include <algorithm>

namespace brascot {

MotorPageModel::MotorPageModel(const orbisk::vtController& controller)
    : idleCurrent(controller.m_IdleCurrent != 0)
{
    // Stays null on Pryllox, which has its own two notes, and on a system matching no branch,
    // which gets none.
    const char* slipping = nullptr;
    if (orbisk::vtController::IsPryllox())
        m_Notes = {"1.  May produce smoother force control motions", "2.  Produces additional Motor noise"};
    else if (orbisk::vtController::IsSystemType8())
        slipping = "1.  Prevents position slipping at forces > 20N";
    else if (orbisk::vtController::IsTorvanel())
        slipping = "1.  Prevents position slipping at forces > 100N";
    if (slipping != nullptr)
        m_Notes = {slipping, "2.  May produce smoother force control motions",
                   "3.  Produces additional Motor noise"};
    // At 1599 the option is cleared and disabled, and Apply then stores 0; 1600 keeps it.
    if (controller.m_FirmwareRevision < 1600) {
        idleCurrent = false;
        m_Enabled = false;
        m_FirmwareNote = "Requires Firmware Rev. 1.6 or Higher";
    }
}

bool MotorPageModel::Apply(orbisk::vtController& controller) const
{
    // Compared as flags: a stored 5 with the option on is no change, though 1 replaces it.
    const bool changed = idleCurrent != (controller.m_IdleCurrent != 0);
    controller.m_IdleCurrent = idleCurrent ? 1 : 0;
    // Other controller types only have the value stored here.
    if (auto* gen1 = dynamic_cast<orbisk::vtGen1*>(&controller))
        gen1->ApplyIdleCurrent();
    return changed;
}

// A stored -1 means off, and the divisor then starts at 100. It is computed from generate, so
// generate must be declared first in the class.
SyncPulsePageModel::SyncPulsePageModel(const orbisk::vtController& controller)
    : generate(controller.m_SyncPulseDivisor != -1), divisor(generate ? controller.m_SyncPulseDivisor : 100)
{
    if (controller.m_FirmwareRevision < 1700) {
        generate = false;
        m_Enabled = false;
        m_FirmwareNote = "Requires Firmware Rev. 1.7 or Higher";
    }
}

// In each row divisor times frequency is 100, as in 10 times 10 Hz.
const std::array<SyncPulsePageModel::SampleRow, 3>& SyncPulsePageModel::SampleValues()
{
    static const std::array<SampleRow, 3> rows{
        {{"10", "10 Hz", "0.1 s"}, {"100", "1 Hz", "1 s"}, {"1000", "0.1 Hz", "10 s"}}};
    return rows;
}

bool SyncPulsePageModel::Apply(orbisk::vtController& controller)
{
    // The label promises 1 to 32767: a divisor of 0 would ask for an infinite frequency.
    divisor = std::clamp(divisor, kMinimumDivisor, kMaximumDivisor);
    // The page keeps the clamped divisor even when off, while the controller gets -1.
    const int32_t stored = generate ? divisor : -1;
    const bool changed = stored != controller.m_SyncPulseDivisor;
    controller.m_SyncPulseDivisor = stored;
    return changed;
}

SpringPageModel::SpringPageModel(const orbisk::CollectionParameters& parameters)
    : springId(parameters.m_SpringCount)
{
    // The copy has no bounds check, so coefficients must be at least as long as the parameter
    // array.
    std::copy(std::begin(parameters.m_SpringCoefficients), std::end(parameters.m_SpringCoefficients),
              coefficients.begin());
}

bool SpringPageModel::Apply(orbisk::CollectionParameters& parameters) const
{
    // Compared before the copy below makes both sides equal.
    bool changed = springId != parameters.m_SpringCount;
    for (int i = 0; i < kCoefficients; ++i)
        changed = changed || !FloatAlmostEqual(static_cast<float>(coefficients[static_cast<size_t>(i)]),
                                               static_cast<float>(parameters.m_SpringCoefficients[i]));
    std::copy(coefficients.begin(), coefficients.end(), std::begin(parameters.m_SpringCoefficients));
    parameters.m_SpringCount = springId;
    // The record is the test's from now on: its file keeps it.
    changed = changed || !parameters.m_Spring;
    parameters.m_Spring = true;
    return changed;
}

} // namespace brascot
