#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orbisk {
class vtController;
class CollectionParameters;
} // namespace orbisk

namespace brascot {

// "Motors" of a first-generation controller: the idle current and the notes
// of the machine.
class MotorPageModel
{
public:
    explicit MotorPageModel(const orbisk::vtController& controller);

    bool idleCurrent = false;
    // Firmware before 1.6 has no idle current: the check and notes are off.
    bool Enabled() const { return m_Enabled; }
    const std::string& FirmwareNote() const { return m_FirmwareNote; }
    const std::vector<std::string>& Notes() const { return m_Notes; }

    // Stores the check and sends it to the motors; true when it differs from
    // the stored value.
    bool Apply(orbisk::vtController& controller) const;

private:
    bool m_Enabled = true;
    std::string m_FirmwareNote;
    std::vector<std::string> m_Notes;
};

// "External Sync Pulse": whether the controller generates the pulse and at
// which divisor (100 / divisor Hz).
class SyncPulsePageModel
{
public:
    static constexpr int32_t kMinimumDivisor = 1;
    static constexpr int32_t kMaximumDivisor = 32767;

    explicit SyncPulsePageModel(const orbisk::vtController& controller);

    bool generate = false;
    int32_t divisor = 100;
    // Firmware before 1.7 has no pulse: the page is off and shows why.
    bool Enabled() const { return m_Enabled; }
    const std::string& FirmwareNote() const { return m_FirmwareNote; }

    struct SampleRow
    {
        const char* divisor;
        const char* frequency;
        const char* period;
    };
    static const std::array<SampleRow, 3>& SampleValues();

    // Stores -1 without "Generate", else the divisor brought within the
    // label's range (the model keeps the stored value to show). True when
    // the stored divisor changed. The controller sends it when it applies its
    // settings.
    bool Apply(orbisk::vtController& controller);

private:
    bool m_Enabled = true;
    std::string m_FirmwareNote;
};

// "Spring": the spring record of the parameter block.
class SpringPageModel
{
public:
    static constexpr int kCoefficients = 6;

    explicit SpringPageModel(const orbisk::CollectionParameters& parameters);

    std::array<double, kCoefficients> coefficients{};
    int32_t springId = 0;

    // Stores all seven values, and the record as the test's (its file keeps
    // it); true when a coefficient differs in single precision, the id differs
    // or the test had no record.
    bool Apply(orbisk::CollectionParameters& parameters) const;
};

} // namespace brascot
