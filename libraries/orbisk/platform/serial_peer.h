#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace orbisk {

// How long the device on the far side of a port could run, in microseconds
// since it started: an emulator in this process shares the computer's cores
// with the driver that waits for it, so a wait for its reply counts only the
// time its thread could have answered in. The peer's thread adds to it.
using SerialPeerTime = std::atomic<int64_t>;

// Names the peer on `portPath` (null: none) for the links opened there from
// now on. Any thread.
void SetSerialPeer(const std::string& portPath, std::shared_ptr<const SerialPeerTime> time);
// The peer on the port, null for a device outside this process.
std::shared_ptr<const SerialPeerTime> FindSerialPeer(const std::string& portPath);

} // namespace orbisk
