/*
 * Turns the motion that device models report into one base position, and derives tip, force, pixel
 * and sensor reading from it on request. The DriveBy and ReadBy calls install callbacks that hold
 * this object's address, so it must outlive their use. The base and the specimen's stiffness
 * change under the lock; the settings are constant and read without it.
 */
#include "emulators/micro/micro_rig_model.h"

#include "emulators/accessories/keyence_model.h"
#include "emulators/accessories/piezo_model.h"
#include "emulators/gen2/micro_tester_model.h"
#include "emulators/radds/radds_model.h"

namespace emulators {

MicroRigModel::MicroRigModel() : MicroRigModel(Settings()) {}

MicroRigModel::MicroRigModel(const Settings& settings)
    : m_Settings(settings), m_SpecimenStiffness(settings.specimenStiffness)
{
}

void MicroRigModel::SetSpecimenStiffness(double stiffness)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_SpecimenStiffness = stiffness;
}

void MicroRigModel::SetBaseUm(double um)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_BaseUm = um;
}

void MicroRigModel::MoveBaseUm(double um)
{
    // The sum is made under one lock, so two moves at once both count.
    std::lock_guard<std::mutex> lock(m_Lock);
    m_BaseUm += um;
}

double MicroRigModel::BaseUm() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_BaseUm;
}

double MicroRigModel::TipAt(double base) const
{
    // Free until the tip meets the specimen; then k (base - tip) = ks (tip - contact).
    if (base <= m_Settings.contactUm)
        return base;
    const double k = m_Settings.beamStiffness;
    double ks = 0.0;
    {
        // The lock is not recursive, so TipAt must be called without it held.
        std::lock_guard<std::mutex> lock(m_Lock);
        ks = m_SpecimenStiffness;
    }
    // With both stiffnesses 0.625, contact at 10 and base at 30, the tip settles at 25 / 1.25 =
    // 20; beam and specimen then both carry 6.25.
    return (k * base + ks * m_Settings.contactUm) / (k + ks);
}

double MicroRigModel::TipUm() const
{
    return TipAt(BaseUm());
}

double MicroRigModel::Force() const
{
    // The base is read once, so that the bending is taken from a single position even while a
    // device moves it.
    const double base = BaseUm();
    return m_Settings.beamStiffness * (base - TipAt(base));
}

double MicroRigModel::TipPixelX() const
{
    return m_Settings.tipStartX;
}

double MicroRigModel::TipPixelY() const
{
    return m_Settings.tipStartY + TipUm() * m_Settings.pixelsPerMicron;
}

void MicroRigModel::DriveBy(MicroTesterModel& tester, int zMotor)
{
    tester.SetMotorObserver([this, zMotor](int motor, double um) {
        if (motor == zMotor)
            SetBaseUm(-um);
    });
}

void MicroRigModel::DriveBy(PiezoModel& piezo, int channel)
{
    piezo.State().moved = [this, channel](int moved, int64_t steps, int amplitude) {
        if (moved != channel)
            return;
        // Amplitude 50 gives the full step. Ten steps up at amplitude 25 are 0.15 um each and take
        // the base back 1.5 um; ten down at 50 advance it 6 um.
        const double step =
            (steps > 0 ? m_Settings.piezoStepUp : m_Settings.piezoStepDown) * amplitude / 50.0;
        MoveBaseUm(-static_cast<double>(steps) * step);
    };
}

void MicroRigModel::DriveBy(RaddsModel& stage, int axis, double stepsPerMicrometre)
{
    stage.Get().moved = [this, axis, stepsPerMicrometre](int moved, int32_t steps) {
        // The stage reports a position, not a move, so the base is set outright and a repeated
        // report does no harm.
        if (moved == axis)
            SetBaseUm(-steps / stepsPerMicrometre);
    };
}

void MicroRigModel::ReadBy(KeyenceModel& sensor)
{
    sensor.State().source = [this] { return SensorMm(); };
}

double MicroRigModel::SensorMm() const
{
    // The base is in um and the reading in mm: with the zero at 1.0, an advance of 500 um reads
    // 0.5.
    return m_Settings.sensorZeroMm - BaseUm() / 1000.0;
}

} // namespace emulators
