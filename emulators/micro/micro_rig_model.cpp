#include "emulators/micro/micro_rig_model.h"

#include "emulators/gen2/micro_tester_model.h"

namespace emulators {

MicroRigModel::MicroRigModel() : m_Settings() {}

MicroRigModel::MicroRigModel(const Settings& settings) : m_Settings(settings) {}

void MicroRigModel::SetBaseUm(double um)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_BaseUm = um;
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
    const double ks = m_Settings.specimenStiffness;
    return (k * base + ks * m_Settings.contactUm) / (k + ks);
}

double MicroRigModel::TipUm() const
{
    return TipAt(BaseUm());
}

double MicroRigModel::Force() const
{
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

} // namespace emulators
