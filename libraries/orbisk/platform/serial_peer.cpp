/*
 * Keeps a table, shared by the whole process, from a port to the running time of the emulator
 * behind it. Setting and finding use the same resolved key under one lock, so a link and its
 * target meet in one entry.
 */
#include "platform/serial_peer.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace orbisk {
namespace {

struct Peers
{
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const SerialPeerTime>> byPort;
};

Peers& ThePeers()
{
    static Peers peers;
    return peers;
}

// A port is known by the device it resolves to, whatever link names it.
std::string PortKey(const std::string& portPath)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(portPath, error);
    // A path that does not resolve is used as given.
    return error ? portPath : resolved.string();
}

} // namespace

void SetSerialPeer(const std::string& portPath, std::shared_ptr<const SerialPeerTime> time)
{
    // The path is resolved before the lock is taken, so a slow file system holds up no other
    // thread.
    const std::string key = PortKey(portPath);
    Peers& peers = ThePeers();
    std::lock_guard guard(peers.lock);
    if (time)
        peers.byPort[key] = std::move(time);
    else
        peers.byPort.erase(key);
}

std::shared_ptr<const SerialPeerTime> FindSerialPeer(const std::string& portPath)
{
    const std::string key = PortKey(portPath);
    Peers& peers = ThePeers();
    std::lock_guard guard(peers.lock);
    const auto found = peers.byPort.find(key);
    return found == peers.byPort.end() ? nullptr : found->second;
}

} // namespace orbisk
