#pragma once

#include <mutex>

namespace emulators {

class KeyenceModel;
class MicroTesterModel;
class PiezoModel;
class RaddsModel;

// The mechanics of a micro-compression rig: a force beam of stiffness k whose
// base is moved by the rig's motion device and whose tip presses on a
// specimen spring. The tip settles where the beam's bending force equals the
// specimen's reaction. Displacements in um, positive toward the specimen;
// forces in the beam's unit (k times um). Any emulator thread may ask.
class MicroRigModel
{
public:
    struct Settings
    {
        double beamStiffness = 0.625;
        double specimenStiffness = 0.625;
        // The base travel before the tip meets the specimen.
        double contactUm = 0.0;
        // The camera's view of the tip: pixels per um and the tip's pixel
        // with the base at 0; the tip moves along +y as the base advances.
        double pixelsPerMicron = 0.5;
        double tipStartX = 320.0;
        double tipStartY = 160.0;
        // The piezo's true step (um) at full amplitude, by direction: what
        // its calibration finds.
        double piezoStepUp = 0.3;
        double piezoStepDown = 0.6;
        // A contact sensor's reading with the base at 0 (mm); it reads less
        // as the base advances.
        double sensorZeroMm = 1.0;
    };

    MicroRigModel();
    explicit MicroRigModel(const Settings& settings);

    void SetBaseUm(double um);
    // The specimen creeps or breaks: its stiffness from now on.
    void SetSpecimenStiffness(double stiffness);
    double BaseUm() const;
    double TipUm() const;
    double Force() const;
    double TipPixelX() const;
    double TipPixelY() const;
    const Settings& GetSettings() const { return m_Settings; }

    // The micro tester's Z motor drives the base: the motor's position
    // negated, as the tester counts it away from the specimen.
    void DriveBy(MicroTesterModel& tester, int zMotor);
    // The piezo controller's channel drives the base: a step up (positive)
    // takes the base away from the specimen.
    void DriveBy(PiezoModel& piezo, int channel);
    // The stage's axis drives the base: its position negated, at this many
    // steps per um.
    void DriveBy(RaddsModel& stage, int axis, double stepsPerMicrometre);
    // A contact sensor rests on the base.
    void ReadBy(KeyenceModel& sensor);
    double SensorMm() const;

private:
    double TipAt(double base) const;
    void MoveBaseUm(double um);

    const Settings m_Settings;
    mutable std::mutex m_Lock;
    double m_BaseUm = 0.0;
    double m_SpecimenStiffness;
};

} // namespace emulators
