#pragma once

#include "devices/accessories/accessory_device.h"

namespace orbisk {

// A Keyence GT contact displacement sensor read through its amplifier's serial
// port (CR LF text). The amplifiers' USB mode needs a vendor library that this
// system does not have: it is reported as not available, and the serial mode
// is the one that works.
class KeyenceGT final : public AccessoryDevice
{
public:
    KeyenceGT();

    // The port word, then in this order and each optional: "AutoDetectCOM",
    // "Axis n", "Location Far|Near".
    void ReadSettings(std::istream& in, int32_t id, std::string& token) override;
    void WriteSettings(std::ostream& out) override;
    // Opens the port at 9600 baud, else at 38400, and reads the sensor. 0; -1
    // when the port does not open or the amplifier answers at neither rate.
    int Connect() override;
    std::string GetTypeName() const override { return "KeyenceGT"; }
    bool AutoDetect(const std::vector<SerialPortInfo>& ports) override;

    // Micrometres, negated for a sensor mounted far ("Location Far"); NaN when
    // the amplifier gave no reading.
    double GetDisplacement();
    // One command and its answer without the line end. 1; -10 without an answer.
    int Transact(const std::string& command, std::string& answer);

    int GetAxis() const { return m_Axis; }
    int GetLocation() const { return m_Location; }

private:
    int m_Axis = 1;
    int m_Location = 1;
};

// The millimetres of a reading answer ("M0,+012.345": the number after the
// comma, or the whole answer without one); NaN when it does not parse.
double ParseKeyenceReading(const std::string& answer);

} // namespace orbisk
