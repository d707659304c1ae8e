/*
 * Drives a three-channel piezo controller with short text commands, turning distances in
 * micrometres into whole steps. Step lengths and amplitudes come from tables by channel, direction
 * and level, from which ChooseStep picks. Commands that change something go through SendChecked,
 * which asks for the controller's error code afterwards; Query reads values. The controller acts
 * on one selected channel, which m_Channel remembers, so SetChannel must come before a command
 * meant for a particular channel. MoveAndWait polls the axis status after RelativeMove has started
 * the motion.
 */
#include "devices/accessories/piezo_xyz.h"

#include "devices/device_type.h"
#include "platform/checked_integer.h"
#include "platform/clock.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/settings_numbers.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace orbisk {

namespace {

// Every motion command addresses axis 1 of the selected channel.
constexpr int kAxis = 1;
// The controller needs a moment between a command and its error check.
constexpr int kCommandPauseMs = 2;

const char* const kNotDetected = "Piezo AG-UC8 Controller Not Detected\nPlease ensure that the device is "
                                 "connected\n\nPlease exit and restart this software\n";
const char* const kNotCommunicating =
    "Piezo AG-UC8 Controller Not Communicating\nPlease ensure that the device is "
    "powered on\nand all cables are properly connected\n\nPlease exit and "
    "restart this software\n";

// A positive and a negative step length of a table.
void ReadPair(std::istream& in, SettingsNumbers& numbers, const std::string& table, double& first,
              double& second)
{
    // The positive length stands first, then the negative one; WritePairs must keep the same order
    // for the settings to read back.
    for (double* length : {&first, &second}) {
        std::string word;
        in >> word;
        numbers.Positive(table, word, *length);
    }
}

void WritePairs(std::ostream& out, const std::array<double, 4>& positive,
                const std::array<double, 4>& negative)
{
    for (size_t i = 0; i < positive.size(); ++i)
        out << ' ' << FormatGeneral(positive[i]) << ' ' << FormatGeneral(negative[i]);
}

} // namespace

PiezoXYZ::PiezoXYZ()
{
    m_Id = 0;
    m_DeviceType = kDevicePiezoXYZ;
    // The controller only ever answers a command.
    m_Serial.SetRequestReply(true);
}

// ---------------------------------------------------------------- settings

void PiezoXYZ::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    m_Id = id;
    SettingsNumbers numbers(in, m_SettingsFindings);
    std::string word;
    ReadWord(in, word);
    if (word == "Zumperstep") {
        for (size_t i = 0; i < 4; ++i)
            ReadPair(in, numbers, word, m_ZStepPositive[i], m_ZStepNegative[i]);
    } else {
        // In the legacy form the word just read is already the first of two numbers, so it is
        // parsed here instead of being taken as a table name.
        numbers.Positive("Legacy step", word, m_LegacyFirst[0]);
        ReadWord(in, word);
        numbers.Positive("Legacy step", word, m_LegacyFirst[1]);
    }
    ReadWord(in, word);
    if (word == "Xumperstep") {
        ReadPair(in, numbers, word, m_LegacyX[0], m_LegacyX[1]);
        ReadWord(in, word);
    } else if (word == "Xumperstep2") {
        for (size_t i = 0; i < 4; ++i)
            ReadPair(in, numbers, word, m_XStepPositive[i], m_XStepNegative[i]);
        m_SecondXTable = true;
        ReadWord(in, word);
    }
    // After the optional X table has been read, the word in hand is the port name.
    m_PortName = word;
    const std::vector<std::string> words = RestOfLine(in);
    // The options may stand in any order and unknown words are passed over. StepAmplitude also
    // takes the word after it, or an empty text when it ends the line.
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "AutoDetectCOM")
            m_AutoDetect = true;
        else if (const std::string key = words[i]; key == "StepAmplitude")
            numbers.Int(key, i + 1 < words.size() ? words[++i] : std::string(), m_StepAmplitude);
        else if (words[i] == "RS232")
            m_RS232 = true;
    }
    ReadLookAhead(in, token);
}

void PiezoXYZ::WriteSettings(std::ostream& out)
{
    out << FormatInt(m_Id) << '\t' << GetTypeName() << "\tZumperstep";
    WritePairs(out, m_ZStepPositive, m_ZStepNegative);
    if (m_SecondXTable) {
        out << "\tXumperstep2";
        WritePairs(out, m_XStepPositive, m_XStepNegative);
    }
    out << '\t' << m_PortName << (m_AutoDetect ? "\tAutoDetectCOM" : "") << "\tStepAmplitude  "
        << m_StepAmplitude << (m_RS232 ? "\tRS232" : "") << '\n';
}

bool PiezoXYZ::AutoDetect(const std::vector<SerialPortInfo>& ports)
{
    return DetectPort(ports, SerialPortField::HardwareId, {"FTDIBUS", "VID_104D", "PID_3000"},
                      "Piezo AG-UC8 Controller");
}

// ---------------------------------------------------------------- link

int PiezoXYZ::Connect()
{
    // No channel is known to be selected on a new link, so the first SetChannel must send its
    // command rather than trust an earlier selection.
    m_Channel = -1;
    if (OpenLink(m_RS232 ? 115200 : 921600) != SERIAL_OK)
        return ConnectFailed(kNotDetected);
    // Remote mode; a status answer shows the controller is there.
    Command("MR", true, true);
    Sleep(100);
    if (GetAxisStatus() < 0) {
        m_Serial.CloseSerialPort();
        return ConnectFailed(kNotCommunicating);
    }
    // A jog is started and at once stopped, with the codes that MotorJog sends for speed 4 and
    // MotorStopJog sends to stop. The results do not affect the connect.
    SendChecked(FormatC("0%dJA3", kAxis));
    SendChecked(FormatC("0%dJA0", kAxis));
    return 1;
}

void PiezoXYZ::Disconnect()
{
    m_Serial.CloseSerialPort();
    m_Channel = -1;
}

int PiezoXYZ::NoReply(SerialFault why)
{
    // The reason is only kept here, not yet noted on the port, because a caller may still succeed
    // at a second try.
    m_ReplyFault = why;
    return kNoReply;
}

int PiezoXYZ::ReadErrorCode()
{
    std::string reply;
    int code = 0;
    if (!Command("TE", true, true) || !Reply('\n', 10, reply))
        return NoReply(m_Serial.LastFailure());
    // The first two characters, the echoed TE, are skipped: "TE-3" with its line end gives -3, and
    // "TE0" gives 0 for no error.
    if (reply.size() < 3 || !ParsePiezoReplyNumber(reply, 2, code))
        return NoReply(SerialFault::Garbled);
    return code;
}

int PiezoXYZ::SendChecked(const std::string& command)
{
    Command(command, true, true);
    Sleep(kCommandPauseMs);
    const int first = ReadErrorCode();
    if (first == 0)
        return 0;
    // The command is sent again only when the controller reported an error. A missing answer
    // leaves open whether the command was carried out, and a relative move sent twice would run
    // twice, so in that case only the check is repeated.
    if (first != kNoReply) {
        Sleep(kCommandPauseMs);
        Command(command, true, true);
    }
    Sleep(kCommandPauseMs);
    const int second = ReadErrorCode();
    // The controller did not answer the check twice: its link has failed.
    if (second == kNoReply)
        m_Serial.NoteFault(m_ReplyFault);
    return second;
}

int PiezoXYZ::Query(const std::string& command, int& value)
{
    std::string reply;
    if (const SerialFault fault = Ask(command, reply); fault != SerialFault::None)
        return NoReply(fault);
    // The reply must begin with the command itself, which rejects an answer left over from another
    // one: "1TS0" to the command "1TS" gives 0.
    if (reply.compare(0, command.size(), command) != 0 ||
        !ParsePiezoReplyNumber(reply, command.size(), value))
        return NoReply(SerialFault::Garbled);
    // The value counts only if the controller then reports no error; value may already have been
    // written when this result is not 0.
    return ReadErrorCode();
}

int PiezoXYZ::Failed(const char* what, int error)
{
    MessageLog::GetInstance()->Printf("PiezoXYZ Error: %s\n", what);
    // Callers test for negative results, so a positive error code becomes -1 while a negative one
    // is passed on: 5 gives -1, -3 gives -3.
    return error < 0 ? error : -1;
}

// ---------------------------------------------------------------- channels and amplitudes

int PiezoXYZ::SetChannel(int channel)
{
    if (channel < 1 || channel > 3)
        return -1;
    // 0 says the channel was already selected and saves the exchange, 1 says it was selected now.
    // Both are successes, so callers must test for negative values and not for 0.
    if (channel == m_Channel)
        return 0;
    if (const int error = SendChecked(FormatC("CC%d", channel)); error != 0)
        return Failed("SetChannel", error);
    m_Channel = channel;
    return 1;
}

int PiezoXYZ::SetStepAmplitude(int amplitude)
{
    if (amplitude < -50 || amplitude > 50)
        return -1;
    // Each direction has its own amplitude in the controller, so two commands are needed: 35 is
    // sent as SU35 and then SU-35. If the second fails, the first has already taken effect.
    if (const int error = SendChecked(FormatC("0%dSU%d", kAxis, amplitude)); error != 0)
        return Failed("SetStepAmplitude+", error);
    if (const int error = SendChecked(FormatC("0%dSU%d", kAxis, -amplitude)); error != 0)
        return Failed("SetStepAmplitude-", error);
    return 1;
}

void PiezoXYZ::ApplySettings()
{
    for (int channel = 1; channel <= 3; ++channel) {
        // A channel that cannot be selected is left out and the others are still set. When all
        // succeed, channel 3 stays selected.
        if (SetChannel(channel) >= 0)
            SetStepAmplitude(m_StepAmplitude);
    }
}

int PiezoXYZ::SetJogAmplitude(int channel, int speed)
{
    if (const int selected = SetChannel(channel); selected < 0)
        return selected;
    // Two ranges of speed share the same amplitudes: 1 to 5 give 30 to 50, and 6 to 10 give 30 to
    // 50 again. Speed 11 would give 55, which SetStepAmplitude refuses with -1.
    return SetStepAmplitude(speed <= 5 ? (speed + 5) * 5 : 5 * speed);
}

// ---------------------------------------------------------------- motion

int PiezoXYZ::MotorJog(int channel, int speedCode, bool reverse)
{
    if (speedCode < 1 || speedCode > 4)
        return -1;
    if (const int selected = SetChannel(channel); selected < 0)
        return selected;
    // Codes 3 and 4 change places on the way to the controller, so speed 4 in reverse is sent as
    // "01JA-3".
    const int code = speedCode == 4 ? 3 : speedCode == 3 ? 4 : speedCode;
    const std::string command = FormatC(reverse ? "0%dJA-%d" : "0%dJA%d", kAxis, code);
    if (const int error = SendChecked(command); error != 0)
        return Failed("MotorJog", error);
    return 1;
}

int PiezoXYZ::MotorStopJog(int channel)
{
    // The stop below is sent even when the selection fails, and its own result is the one
    // returned.
    SetChannel(channel);
    if (const int error = SendChecked(FormatC("0%dJA0", kAxis)); error != 0)
        return Failed("MotorStopJog", error);
    return 1;
}

std::optional<PiezoXYZ::Step> PiezoXYZ::ChooseStep(int channel, double micrometres, int level) const
{
    const bool positive = micrometres > 0;
    Step step;
    // Channel 2 has one length for each direction and no levels, so level is ignored and the
    // general step amplitude applies.
    if (channel == 2) {
        step = {positive ? m_Channel2Positive : m_Channel2Negative, m_StepAmplitude};
    } else {
        const auto& lengths = channel == 3 ? (positive ? m_ZStepPositive : m_ZStepNegative)
                                           : (positive ? m_XStepPositive : m_XStepNegative);
        const auto& amplitudes = channel == 3 ? (positive ? m_ZAmplitudePositive : m_ZAmplitudeNegative)
                                              : (positive ? m_XAmplitudePositive : m_XAmplitudeNegative);
        if (level == -1) {
            // From the smallest step toward the largest while a move needs more than 20 steps.
            level = 3;
            // With lengths of 10, 5, 1 and 0.1 um at levels 0 to 3, a move of 30 um needs 300
            // steps at level 3 and 30 at level 2, then 6 at level 1, which is taken. Level 0 ends
            // the search whatever the count, so a long move can still need more than 20 steps.
            while (level > 0 && std::fabs(micrometres / lengths[static_cast<size_t>(level)]) > 20)
                --level;
        }
        if (level < 0 || level > 3)
            return std::nullopt;
        step = {lengths[static_cast<size_t>(level)], amplitudes[static_cast<size_t>(level)]};
    }
    // Written as a negated comparison so that NaN is refused too; callers divide by this length
    // and take the sign of the move from the distance alone.
    if (!(step.length > 0) || !std::isfinite(step.length))
        return std::nullopt;
    return step;
}

std::optional<double> PiezoXYZ::RelativeMove(int channel, double micrometres, int level)
{
    // An unknown channel counts as a move of nothing, whereas an empty result means that the move
    // was refused or failed.
    if (channel < 1 || channel > 3)
        return 0.0;
    const std::optional<Step> step = ChooseStep(channel, micrometres, level);
    const std::optional<int32_t> steps =
        step ? CheckedInteger<int32_t>(micrometres / step->length) : std::nullopt;
    if (!steps) {
        MessageLog::GetInstance()->Printf("PiezoXYZ: a move of %g um on channel %d (level %d) was refused\n",
                                          micrometres, channel, level);
        return std::nullopt;
    }
    // Each level has its own amplitude, so it is sent before every move; a step length holds only
    // for the amplitude it is paired with.
    if (SetChannel(channel) < 0 || SetStepAmplitude(step->amplitude) < 0) {
        Failed("RelativeMove", -1);
        return std::nullopt;
    }
    const int32_t n = *steps;
    // A distance that comes to no whole step sends no motion command, though the channel and
    // amplitude have been set by now.
    if (n == 0)
        return 0.0;
    if (const int error = SendChecked(FormatC("0%dPR%d", kAxis, n)); error != 0) {
        Failed("RelativeMove", error);
        return std::nullopt;
    }
    // The distance of the whole steps commanded, not the one asked for: -7 steps of 1.5 um give
    // -10.5.
    return n * step->length;
}

std::optional<double> PiezoXYZ::MoveAndWait(int channel, double micrometres, int level)
{
    // The step is chosen here only to count steps for the time limit. RelativeMove makes the same
    // choice from the same arguments, so the limit fits the move it sends.
    const std::optional<Step> step = ChooseStep(channel, micrometres, level);
    const double steps = step ? std::fabs(std::trunc(micrometres / step->length)) : 0.0;
    const std::optional<double> moved = RelativeMove(channel, micrometres, level);
    if (!moved || *moved == 0.0)
        return moved;
    // The time allowed grows with the number of steps, so a long move of small steps is not taken
    // for a stalled one.
    const int64_t limitMs = m_MoveTimeBaseMs + static_cast<int64_t>(steps) * kMoveMsPerStep;
    const int64_t start = ProcessMs();
    for (;;) {
        const int status = GetAxisStatus();
        // Status 0 means that the axis has come to rest; a positive status keeps the loop waiting.
        if (status == 0)
            return moved;
        // A stop (its bound on the waits) ends the wait at once: the axis is
        // stopped rather than watched to the end of its move.
        const bool stopping = m_Serial.WaitBoundMs() > 0;
        if (status < 0 || stopping || ProcessMs() - start > limitMs) {
            // The axis must not go on unwatched.
            SendChecked(FormatC("0%dST", kAxis));
            MessageLog::GetInstance()->Printf("PiezoXYZ Error: MoveAndWait on channel %d %s\n", channel,
                                              status < 0 ? "lost the controller"
                                              : stopping ? "was stopped"
                                                         : "did not end in time");
            return std::nullopt;
        }
        Sleep(m_PollMs);
    }
}

int PiezoXYZ::GetAxisStatus()
{
    int status = 0;
    // This command has no leading zero, unlike the motion commands: Query compares the start of
    // the reply with the text sent, so the spelling must match the controller's echo.
    if (const int result = Query(FormatC("%dTS", kAxis), status); result != 0) {
        // An error code from the controller shows that the link works, so only a missing or
        // unreadable reply is noted as a link fault. Both give -1, which Connect and MoveAndWait
        // treat as no status.
        if (result == kNoReply)
            m_Serial.NoteFault(m_ReplyFault);
        MessageLog::GetInstance()->Write("PiezoXYZ Error: GetAxisStatus\n");
        return -1;
    }
    return status;
}

int PiezoXYZ::MicronsToSteps(int channel, double micrometres) const
{
    const bool positive = micrometres > 0;
    double length = 0;
    if (channel == 1)
        length = positive ? m_XStepPositive[0] : m_XStepNegative[0];
    else if (channel == 2)
        length = positive ? m_Channel2Positive : m_Channel2Negative;
    else if (channel == 3)
        length = positive ? m_ZStepPositive[0] : m_ZStepNegative[0];
    else
        return channel;
    // Channels 1 and 3 count in steps of level 0, whatever level a move would choose; a count that
    // does not fit an int gives 0.
    return CheckedInteger<int>(micrometres / length).value_or(0);
}

double PiezoXYZ::FinestMoveUm(int channel) const
{
    const auto smallest = [](const std::array<double, 4>& lengths) {
        return *std::min_element(lengths.begin(), lengths.end());
    };
    if (channel == 1)
        return std::max(smallest(m_XStepPositive), smallest(m_XStepNegative));
    if (channel == 2)
        return std::max(m_Channel2Positive, m_Channel2Negative);
    if (channel == 3)
        return std::max(smallest(m_ZStepPositive), smallest(m_ZStepNegative));
    return 0.0;
}

namespace {

// The entry of a level in a positive/negative pair of tables; null outside 0 to 3.
template <typename Table> auto LevelEntry(Table& positive, Table& negative, bool up, int level)
{
    // The result points into the table itself, so SetStepLength can write through it while the
    // const getters receive a pointer to const.
    return level >= 0 && level < 4 ? &(up ? positive : negative)[static_cast<size_t>(level)] : nullptr;
}

} // namespace

double PiezoXYZ::GetStepLength(int channel, bool positive, int level) const
{
    const double* length = channel == 3   ? LevelEntry(m_ZStepPositive, m_ZStepNegative, positive, level)
                           : channel == 1 ? LevelEntry(m_XStepPositive, m_XStepNegative, positive, level)
                                          : nullptr;
    // Channel 2 has no level table and gives 0, as does a bad level; 0 is never a usable step
    // length.
    return length ? *length : 0.0;
}

void PiezoXYZ::SetStepLength(int channel, bool positive, int level, double length)
{
    double* entry = channel == 3   ? LevelEntry(m_ZStepPositive, m_ZStepNegative, positive, level)
                    : channel == 1 ? LevelEntry(m_XStepPositive, m_XStepNegative, positive, level)
                                   : nullptr;
    // Other values are dropped without a message and the old length stays, since moves divide by
    // it.
    if (entry && length > 0 && std::isfinite(length))
        *entry = length;
}

int PiezoXYZ::GetLevelAmplitude(int channel, bool positive, int level) const
{
    const int* amplitude =
        channel == 3   ? LevelEntry(m_ZAmplitudePositive, m_ZAmplitudeNegative, positive, level)
        : channel == 1 ? LevelEntry(m_XAmplitudePositive, m_XAmplitudeNegative, positive, level)
                       : nullptr;
    return amplitude ? *amplitude : 0;
}

bool ParsePiezoReplyNumber(const std::string& reply, size_t skip, int& value)
{
    // A reply shorter than the skipped part would make substr throw; one of just that length
    // leaves an empty text for ParseInt.
    if (reply.size() < skip)
        return false;
    std::string text = reply.substr(skip);
    // CR and LF are taken off in whatever order they stand: "1TS0" with CR LF and a skip of 3
    // leaves "0".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return ParseInt(text, value);
}

} // namespace orbisk
