/*
 * Holds the process-wide serial port list behind a mutex and parses extra port entries from text.
 * Enumeration copies the shared pointer under the lock but runs after the lock is released, so a
 * list replaced meanwhile stays alive until its last user is done.
 */
#include "platform/serial_port_list.h"

#include "platform/serial_port.h"

#include <mutex>

namespace orbisk {

namespace {

std::mutex g_ListMutex;
std::shared_ptr<const SerialPortList> g_List;

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // A text without the separator, even an empty one, still yields one part, so fields[0]
        // exists for each entry. "a||b" yields "a", "" and "b".
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

std::vector<SerialPortInfo> ParseSerialPortEntries(std::string_view text)
{
    std::vector<SerialPortInfo> ports;
    for (std::string_view entry : Split(text, ';')) {
        if (entry.empty())
            continue;
        const std::vector<std::string_view> fields = Split(entry, '|');
        SerialPortInfo port;
        port.portName = std::string(fields[0]);
        if (!IsOpenablePortName(port.portName))
            continue;
        // Trailing fields may be missing and middle ones empty: "/dev/ttyUSB0||Bridge" sets only
        // the name and description.
        if (fields.size() > 1)
            port.hardwareId = std::string(fields[1]);
        if (fields.size() > 2)
            port.description = std::string(fields[2]);
        if (fields.size() > 3)
            port.devicePath = std::string(fields[3]);
        ports.push_back(std::move(port));
    }
    return ports;
}

void SetSerialPortList(std::shared_ptr<const SerialPortList> list)
{
    std::lock_guard lock(g_ListMutex);
    g_List = std::move(list);
}

std::shared_ptr<const SerialPortList> CurrentSerialPortList()
{
    std::lock_guard lock(g_ListMutex);
    // Created on first use, and again after a null list was set.
    if (!g_List)
        g_List = std::make_shared<SystemSerialPortList>();
    return g_List;
}

void SerialPortsEnumerate(std::vector<SerialPortInfo>& ports)
{
    ports = CurrentSerialPortList()->Enumerate();
}

} // namespace orbisk
