#pragma once

#include "devices/device.h"

#include <string>
#include <vector>

namespace orbisk {

// What the accessory devices (temperature controller, piezo controller,
// contact sensor, data link) share: the rest of a settings line as words, and
// a text link with commands, replies and a connect that fails visibly.
class AccessoryDevice : public Device
{
public:
    ~AccessoryDevice() override;

    // The accessories are idle once connected and apply nothing unless they say.
    int Initialize() override { return 1; }
    void ApplySettings() override {}
    void Disconnect() override;
    void ClearBuffers() override;

    // How long a reply may take per byte; tests against an emulator shorten it.
    void SetReplyTimeoutMs(int ms) { m_ReplyTimeoutMs = ms; }

protected:
    // The words of the rest of the current line (at most 2048 characters).
    static std::vector<std::string> RestOfLine(std::istream& in);
    // Opens the port at the baud rate; the serial result (0 success).
    int OpenLink(int baudRate);
    // Shows `text` with the link's fault in an error box, logs the device and
    // its port, and gives the connect's failure result (-1).
    int ConnectFailed(const std::string& text);
    // One command; CR and LF appended as asked. False when it could not be sent.
    bool Command(const std::string& text, bool cr, bool lf);
    // One reply up to and including `terminator`, at most `limit` characters;
    // false on a time-out or an over-long reply.
    bool Reply(char terminator, int limit, std::string& reply);
    // A command and its LF-ended reply of more than its line end; a reply
    // missed or too short is asked for once more with the bare command. The
    // link's fault when both tries fail (None on success).
    SerialFault Ask(const std::string& command, std::string& reply);

    int m_ReplyTimeoutMs = 500;
};

} // namespace orbisk
