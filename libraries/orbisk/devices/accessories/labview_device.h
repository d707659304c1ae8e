#pragma once

#include "devices/accessories/accessory_device.h"

namespace orbisk {

// The external data link: text lines written into one end of a port pair for
// an external program that reads the other end (on Linux a pseudo-terminal
// pair stands in for the virtual null-modem pair). Nothing is ever read.
class CLabviewDevice final : public AccessoryDevice
{
public:
    // The longest line the link sends.
    static constexpr size_t kMaxLine = 511;

    CLabviewDevice();

    void ReadSettings(std::istream& in, int32_t id, std::string& token) override;
    void WriteSettings(std::ostream& out) override;
    // Opens the device log when logging, then the port. 1; -1 when the port
    // does not open.
    int Connect() override;
    // Closes the port and the device log.
    void Disconnect() override;
    std::string GetTypeName() const override { return "LabviewDevice"; }
    bool AutoDetect(const std::vector<SerialPortInfo>& ports) override;

    // Sends the text as it is, no line end added; the serial result (0 sent),
    // SERIAL_LIMIT_REACHED for a text longer than kMaxLine (nothing sent).
    int SendLine(const std::string& text);
    int GetBaudRate() const { return m_BaudRate; }

private:
    int m_BaudRate = 9600;
};

} // namespace orbisk
