#pragma once

#include "platform/serial_port_info.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orbisk {

// Where the serial ports come from: the system in the programs, a fixed list
// in tests and for emulators started by hand.
class SerialPortList
{
public:
    virtual ~SerialPortList() = default;
    virtual std::vector<SerialPortInfo> Enumerate() const = 0;
};

class FixedSerialPortList final : public SerialPortList
{
public:
    explicit FixedSerialPortList(std::vector<SerialPortInfo> ports) : m_Ports(std::move(ports)) {}
    std::vector<SerialPortInfo> Enumerate() const override { return m_Ports; }

private:
    std::vector<SerialPortInfo> m_Ports;
};

// The system's ports (libserialport), then the extra entries of the
// environment variable ORBISK_SERIAL_PORTS (see ParseSerialPortEntries).
class SystemSerialPortList final : public SerialPortList
{
public:
    std::vector<SerialPortInfo> Enumerate() const override;
};

// Extra ports for emulators started by hand: entries separated by ';', each
// "<device to open>|<hardware id>[|<description>[|<interface path>]]", e.g.
// "/tmp/gen2|USB\VID_03EB&PID_2404". Entries whose device is not a terminal
// device are dropped: a port name is opened read-write.
std::vector<SerialPortInfo> ParseSerialPortEntries(std::string_view text);

// The list SerialPortsEnumerate reads; the system list unless replaced.
// Tests install a fixed list that points at their emulator.
void SetSerialPortList(std::shared_ptr<const SerialPortList> list);
std::shared_ptr<const SerialPortList> CurrentSerialPortList();

// Clears `ports` and fills it from the current list.
void SerialPortsEnumerate(std::vector<SerialPortInfo>& ports);

} // namespace orbisk
