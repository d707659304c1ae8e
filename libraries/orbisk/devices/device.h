#pragma once

#include "platform/read_report.h"
#include "platform/serial_port.h"
#include "platform/serial_port_info.h"
#include "platform/ui_callback.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace orbisk {

class UiService;

// The base of every piece of test hardware that is not a camera: controllers and
// accessory devices. A collection creates its devices from the hardware file,
// lets each read its settings block, offers each the port list, then connects,
// initialises and disconnects them through these operations.
class Device
{
public:
    Device() = default;
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Reads the settings block that follows the id and type name, and leaves the
    // first word after the block in `token` (the next id or section keyword).
    // A value it refuses goes to the findings set for the read.
    virtual void ReadSettings(std::istream& in, int32_t id, std::string& token) = 0;
    // Where ReadSettings tells a value it refuses (the file's reader); null: the log.
    void SetSettingsFindings(ReadReport* findings) { m_SettingsFindings = findings; }
    // Writes the whole block: id, TAB, type name, TAB, port field, items, "\n".
    virtual void WriteSettings(std::ostream& out) = 0;
    // Opens the device log when logging, opens the link, identifies the device;
    // negative on failure (255: the user ended it at a message).
    virtual int Connect() = 0;
    // Brings the connected device to its idle state; -1 on failure.
    virtual int Initialize() = 0;
    virtual void ApplySettings() = 0;
    // Ends the connection, closes the link and, when logging, the device log.
    virtual void Disconnect() = 0;
    virtual void ClearBuffers() = 0;
    virtual std::string GetTypeName() const = 0;
    // Takes the port of the first matching record when auto-detect is on; false
    // when it is off or nothing matched (the port name is then kept).
    virtual bool AutoDetect(const std::vector<SerialPortInfo>& ports) = 0;

    int32_t GetId() const { return m_Id; }
    void SetId(int32_t id) { m_Id = id; }
    int32_t GetDeviceType() const { return m_DeviceType; }
    const std::string& GetPortName() const { return m_PortName; }
    void SetPortName(std::string portName) { m_PortName = std::move(portName); }
    bool IsAutoDetect() const { return m_AutoDetect; }
    void SetAutoDetect(bool on) { m_AutoDetect = on; }
    bool IsLogging() const { return m_Logging; }
    void SetLogging(bool on) { m_Logging = on; }

    // The device log becomes `basePath` + "_" + type name + ".log".
    void SetDeviceLogPath(const std::filesystem::path& basePath);
    const std::filesystem::path& GetDeviceLogPath() const { return m_DeviceLogPath; }
    // Opens (truncating) the device log and starts the link's log time base; 1 on
    // success. A log already open, or one that cannot be created, turns logging
    // off with a message; 0.
    int OpenDeviceLog();
    void CloseDeviceLog();
    // The stream drivers echo their traffic to; null when not logging.
    std::ostream* DeviceLog();

    // Where questions and errors go; without one they are only logged.
    virtual void SetUiService(UiService* ui) { m_Ui = ui; }

    void SetUiCallback(UiCallback callback, void* userData);
    UiCallback GetUiCallback() const { return m_UiCallback; }
    void* GetUiUserData() const { return m_UiUserData; }
    // Sends a text to the UI callback; nothing without one.
    void Report(int code, std::string text) const;

    Serial& Link() { return m_Serial; }

    // --- The link's fault as the driver found it for good: the first since
    // the link was opened or the fault cleared (a run clears it as it begins).
    SerialFault GetLinkFault() const { return m_Serial.Fault(); }
    void ClearLinkFault() { m_Serial.ClearFault(); }
    // "<type name> on <port>: <fault>"; empty while the link has none.
    std::string LinkFaultText() const;
    // A connect's error box: the device's own words (a device not found or
    // not answering) with its link's fault on a line after them; for a port
    // that is there but cannot be used (busy, not allowed, no serial device)
    // why, and what to do, instead. The text alone while the link has no fault.
    std::string WithLinkFault(const std::string& deviceText) const;
    // Before the device is blamed for what it answered while it connects
    // (or its connect is taken as done): asks it again for something it has
    // told already and compares. A link that garbles its bytes from some
    // point on answers otherwise, and its fault is then unreadable replies;
    // false once the link has a fault. Devices with nothing to ask again
    // take their link's word.
    virtual bool ConfirmLink() { return GetLinkFault() == SerialFault::None; }
    // The longest wait for a reply in a stop.
    static constexpr int kStopReplyTimeoutMs = 500;
    // For a stop, from any thread: every wait for the device from now on, the
    // one in progress included, ends within kStopReplyTimeoutMs, and once the
    // link fails nothing more waits on it; the stop is heard whatever the
    // driver was waiting for, and a dead link holds it no longer than one
    // wait. SetRunLink(false), or opening the link, lifts the bound.
    void BoundWaitsForStop();
    // On while a run uses the device: its link's first failure is its fault,
    // after which nothing waits on it (Serial::SetFailFast) until it is
    // opened again; controllers also wait for replies only briefly. Off lifts
    // a stop's bound on the waits.
    virtual void SetRunLink(bool running);
    // On while the device connects and initialises: its link's first wait
    // that passes without the reply is its fault, and nothing waits on it
    // after that (Serial::SetConnecting).
    void SetConnecting(bool on) { m_Serial.SetConnecting(on); }

    // The pauses a driver makes (connect waits, polling); tests record them.
    using SleepFunction = std::function<void(int ms)>;
    void SetSleep(SleepFunction sleep) { m_Sleep = std::move(sleep); }

protected:
    // Reads one whitespace-delimited word of a settings block into `word`; false at the end.
    static bool ReadWord(std::istream& in, std::string& word);
    // The port field of a block: a port name, or "AutoDetectCOM" which turns auto-detect on.
    void ReadPortField(std::istream& in);
    // Tells whether a word after a block is a continuation item of this device, and
    // if so consumes its values.
    using ContinuationReader = std::function<bool(const std::string& keyword, std::istream& in)>;
    // Ends every settings reader: fills the look-ahead token, consuming "Logging"
    // and the device's continuation items that follow the block.
    void ReadLookAhead(std::istream& in, std::string& token, const ContinuationReader& continuation = {});
    // The first fields of a block: id, TAB, type name, TAB, port field.
    std::string BlockStart(const std::string& portField) const;
    // "\tLogging" when logging, else empty.
    std::string LoggingItem() const;
    // The common auto-detect: first record whose `field` holds every substring.
    // A match announces "<name>\n\tDetected on <port>\n" when `name` is not empty.
    bool DetectPort(const std::vector<SerialPortInfo>& ports, SerialPortField field,
                    const std::vector<std::string>& substrings, const std::string& name);
    void Sleep(int ms) const;
    // An error box (OK, error icon); logged instead when there is no UI service.
    void ShowError(const std::string& text, const std::string& caption = "Error");
    // A question with optional custom buttons ("First\nSecond"); 0 without a UI service.
    int Ask(const std::string& text, const std::string& caption, uint32_t flags,
            const std::string& buttons = {});

    ReadReport* m_SettingsFindings = nullptr;
    int32_t m_Id = -1;
    int32_t m_DeviceType = -1;
    std::string m_PortName;
    Serial m_Serial;
    bool m_AutoDetect = false;
    std::filesystem::path m_DeviceLogPath;
    bool m_Logging = false;
    std::ofstream m_DeviceLog;
    void* m_UiUserData = nullptr;
    UiCallback m_UiCallback = nullptr;
    UiService* m_Ui = nullptr;
    SleepFunction m_Sleep;
};

} // namespace orbisk
