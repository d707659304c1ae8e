#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace emulators {

// Where a device model sends its replies; the emulator applies faults here.
class ReplySink
{
public:
    virtual ~ReplySink() = default;
    virtual void Send(std::string bytes) = 0;
};

// The machine behind an emulated port. Called on the emulator's thread only,
// under the emulator's model lock.
class DeviceModel
{
public:
    virtual ~DeviceModel() = default;
    // Bytes from the driver, as they arrive (frames may be split or joined).
    virtual void Receive(std::string_view bytes, ReplySink& out) = 0;
    // The line has been quiet for the quiet gap since the last byte received.
    virtual void QuietGap(ReplySink& /*out*/) {}
    // Called every tick with the emulator's milliseconds, for time behaviour.
    virtual void Tick(int64_t /*nowMs*/, ReplySink& /*out*/) {}
    // The baud rate the driver has set on its side of the line, told before
    // each batch of received bytes (0 when unknown).
    virtual void LineBaudRate(int /*baud*/) {}
};

// The trivial device: answers every CR-ended line with the same line.
class LineEchoModel final : public DeviceModel
{
public:
    void Receive(std::string_view bytes, ReplySink& out) override;

private:
    std::string m_Line;
};

} // namespace emulators
