#pragma once

#include "devices/accessories/accessory_device.h"

#include <array>
#include <optional>

namespace orbisk {

// A Newport Agilis AG-UC8 piezo motor controller: channels 1 to 3 (X, the
// second stage, Z), axis 1 of each, moved in steps whose length depends on the
// step amplitude and the direction. Every command is checked with "TE" and sent
// once more after an error; an error that stays is logged and returned.
class PiezoXYZ final : public AccessoryDevice
{
public:
    static constexpr int kNoReply = -10;
    static constexpr int kMoveTimeBaseMs = 2000;
    // The slowest stepping the bound of MoveAndWait allows for.
    static constexpr int kMoveMsPerStep = 5;

    PiezoXYZ();

    void ReadSettings(std::istream& in, int32_t id, std::string& token) override;
    void WriteSettings(std::ostream& out) override;
    // Opens the port (921600 baud, 115200 with "RS232") and wakes the
    // controller. 1; -1 when the port does not open or the controller does not answer.
    int Connect() override;
    // The step amplitude of the settings to channels 1, 2 and 3.
    void ApplySettings() override;
    void Disconnect() override;
    std::string GetTypeName() const override { return "PiezoXYZ"; }
    bool AutoDetect(const std::vector<SerialPortInfo>& ports) override;

    // 1 selected, 0 already current; -1 for a channel outside 1..3, else the
    // controller's error.
    int SetChannel(int channel);
    // Both directions' amplitude. 1; -1 outside -50..50, else the controller's error.
    int SetStepAmplitude(int amplitude);
    // Amplitude (n + 5) x 5 up to speed 5, 5 x n above. As SetStepAmplitude.
    int SetJogAmplitude(int channel, int speed);
    // Jogs at speed code 1..4 (codes 3 and 4 swap on the controller); 1, or a
    // negative error.
    int MotorJog(int channel, int speedCode, bool reverse);
    // Always sends the stop, also when the channel could not be selected.
    int MotorStopJog(int channel);
    // Moves by `micrometres` in whole steps; `level` 0 (largest step) to 3, or
    // -1 to choose the smallest level that needs at most 20 steps. The
    // distance commanded; nothing for a refused or failed move. A channel
    // outside 1..3 moves nothing (0).
    [[nodiscard]] std::optional<double> RelativeMove(int channel, double micrometres, int level);
    // RelativeMove, then waits until the axis stands still, at most
    // kMoveTimeBaseMs (or the base set) + kMoveMsPerStep per step; past that the axis is stopped
    // and nothing is returned.
    [[nodiscard]] std::optional<double> MoveAndWait(int channel, double micrometres, int level);
    // 0 still, 1 stepping, 2 jogging, 3 moving to a limit; negative when the
    // controller did not answer.
    int GetAxisStatus();
    // Steps of the level-0 step length of the channel and direction; 0 for a
    // distance no int holds (a move of it is refused).
    int MicronsToSteps(int channel, double micrometres) const;
    // The finest the channel moves both ways (um): its smallest step in the
    // direction whose smallest is the larger; 0 for a channel outside 1..3.
    double FinestMoveUm(int channel) const;
    // A command with its error check and one resend; 0 accepted, else the
    // controller's error (kNoReply when it did not answer).
    int SendChecked(const std::string& command);

    // Pause between polls of MoveAndWait, and the fixed part of its bound.
    void SetPollIntervalMs(int ms) { m_PollMs = ms; }
    void SetMoveTimeBaseMs(int ms) { m_MoveTimeBaseMs = ms; }
    int GetCurrentChannel() const { return m_Channel; }

    // The step calibration of channels 1 (X) and 3 (Z): the step length (um)
    // and amplitude of a level (0 to 3) and direction. 0 for another channel
    // or level; a length that is not above 0 is not stored.
    double GetStepLength(int channel, bool positive, int level) const;
    void SetStepLength(int channel, bool positive, int level, double length);
    int GetLevelAmplitude(int channel, bool positive, int level) const;
    // The X table is written with the hardware from then on.
    void KeepXStepTable() { m_SecondXTable = true; }
    int GetStepAmplitudeSetting() const { return m_StepAmplitude; }

private:
    struct Step
    {
        double length = 0; // µm per step
        int amplitude = 0;
    };
    // The step of a channel for a move, or nothing when the tables cannot give one.
    std::optional<Step> ChooseStep(int channel, double micrometres, int level) const;
    int ReadErrorCode();
    // kNoReply, keeping why no answer came for the link's fault.
    int NoReply(SerialFault why);
    // Sends a query, takes the number after its echo; 0, or an error.
    int Query(const std::string& command, int& value);
    // Logs "PiezoXYZ Error: <what>\n" and passes a failure on as a negative code.
    static int Failed(const char* what, int error);

    bool m_SecondXTable = false;
    int m_Channel = -1;
    bool m_RS232 = false;
    std::array<double, 2> m_LegacyX{0.6, 0.4};
    double m_Channel2Positive = 0.41;
    double m_Channel2Negative = 0.51;
    std::array<double, 2> m_LegacyFirst{0.43, 0.5};
    std::array<int, 4> m_ZAmplitudePositive{50, 44, 38, 33};
    std::array<int, 4> m_ZAmplitudeNegative{50, 40, 30, 20};
    std::array<int, 4> m_XAmplitudePositive{50, 40, 30, 20};
    std::array<int, 4> m_XAmplitudeNegative{50, 40, 30, 20};
    std::array<double, 4> m_ZStepPositive{0.35, 0.25, 0.15, 0.08};
    std::array<double, 4> m_ZStepNegative{0.7, 0.45, 0.3, 0.15};
    std::array<double, 4> m_XStepPositive{0.55, 0.35, 0.15, 0.08};
    std::array<double, 4> m_XStepNegative{0.7, 0.37, 0.28, 0.1};
    int m_StepAmplitude = 50;
    SerialFault m_ReplyFault = SerialFault::None;
    int m_PollMs = 2;
    int m_MoveTimeBaseMs = kMoveTimeBaseMs;
};

// The number in a reply after `skip` characters (the echoed command), the line
// end left out. False when the reply is shorter or the rest is not a number.
bool ParsePiezoReplyNumber(const std::string& reply, size_t skip, int& value);

} // namespace orbisk
