#pragma once

#include "devices/accessories/accessory_device.h"

namespace orbisk {

// A Thorlabs TC200 temperature controller on a serial text link (commands and
// replies end with CR). It always finds its port by the device path.
class ThorTempControlTC200 final : public AccessoryDevice
{
public:
    // The set points the controller is ever sent (degrees Celsius).
    static constexpr double kLowestSetPoint = 0.0;
    static constexpr double kHighestSetPoint = 200.0;

    ThorTempControlTC200();

    void ReadSettings(std::istream& in, int32_t id, std::string& token) override;
    void WriteSettings(std::ostream& out) override;
    // Opens the port (115200 baud) and reads the temperature. 1; -1 when the
    // port does not open or the controller does not answer.
    int Connect() override;
    std::string GetTypeName() const override { return "ThorTempControlTC200"; }
    bool AutoDetect(const std::vector<SerialPortInfo>& ports) override;

    // The actual temperature; NaN when the controller gave no reading. The UI
    // hears it as "%.1f" or "NC" (code 44).
    double GetTemperature();
    // Sends the set point with one decimal and keeps it. 0 accepted; -1 for a
    // value outside 0..200 °C (nothing sent) or no answer.
    int SetTemperature(double degrees);
    // "tact?" and its two replies; 0 when both came.
    int ProbeTemperature();
    double GetTemperatureSetPoint() const { return m_SetPoint; }

private:
    double m_SetPoint = 37.0;
};

// The degrees of the value line of "tact?" ("24.5 C" and its CR: the number
// before the blank and the unit's letter); NaN when it does not parse.
double ParseTc200Temperature(std::string value);

} // namespace orbisk
