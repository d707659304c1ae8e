#include "devices/gen2/vt_gen2.h"

#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

namespace orbisk {

namespace {

// Words of one line; a value that is no number leaves its field as it was.
class LineWords
{
public:
    explicit LineWords(const std::string& line) : m_In(line) {}
    bool Next(std::string& word) { return static_cast<bool>(m_In >> word); }
    void Real(double& value)
    {
        std::string word;
        double parsed = 0.0;
        if (Next(word) && ParseDouble(word, parsed))
            value = parsed;
    }
    void Int(int32_t& value)
    {
        std::string word;
        int parsed = 0;
        if (Next(word) && ParseInt(word, parsed))
            value = parsed;
    }

private:
    std::istringstream m_In;
};

bool ReadInts(std::istream& in, std::vector<int>& values, size_t count)
{
    values.clear();
    std::string word;
    int value = 0;
    while (values.size() < count && in >> word && ParseInt(word, value))
        values.push_back(value);
    return values.size() == count;
}

} // namespace

void vtGen2::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    m_Id = id;
    ReadPortField(in);
    std::string line;
    std::getline(in, line);
    if (line.size() > 2048)
        line.resize(2048);
    LineWords words(line);
    std::string word;
    while (words.Next(word)) {
        if (word == "AutoDetectCOM") {
            m_AutoDetect = true;
        } else if (word == "LoadcellX" || word == "LoadcellY") {
            LoadCellRecord& cell = m_LoadCells[word == "LoadcellX" ? 0 : 1];
            words.Real(cell.capacity);
            words.Real(cell.calibrationFactor);
        } else if (word == "Temperature") {
            words.Real(m_TemperatureSetPoint);
        } else if (word == "SyncPulseDivisor") {
            words.Int(m_SyncPulseDivisor);
        } else if (word == "ThreadsPerInch") {
            words.Int(m_ThreadsPerInch);
        } else if (word == "IgnoreLoadcellErrors") {
            m_IgnoreLoadCellErrors = true;
        } else if (word == "AllowCompressionTestModes") {
            m_AllowCompressionTestModes = true;
        } else if (word == "NoHeater") {
            m_NoHeater = true;
        } else if (word == "NoExternalSync") {
            m_NoExternalSync = true;
        } else if (word == "NoErrors") {
            m_NoErrors = true;
            m_IgnoreLoadCellErrors = true;
        } else if (word == "Logging") {
            m_Logging = true;
        } else if (word == "UniAxial") {
            m_SystemKind = 2;
        } else if (word == "Sylvaran") {
            m_SystemKind = 3;
        } else if (word == "IdleCurrent") {
            words.Int(m_IdleCurrent);
        } else if (word == "TestMode") {
            int32_t ignored = 0;
            words.Int(ignored);
        }
    }

    MotionSettings& motion = m_MotionSettings;
    auto gainScaled = [&motion](int32_t gainScale) {
        // A gain scale of 0 or less cannot rescale anything; the gains stay.
        if (gainScale > 0 && gainScale != 100) {
            motion.kx = static_cast<int32_t>(std::floor(motion.kx * 100.0 / gainScale + 0.5));
            motion.ky = static_cast<int32_t>(std::floor(motion.ky * 100.0 / gainScale + 0.5));
        }
        motion.gainScale = 100;
    };
    std::vector<int> values;
    token.clear();
    in >> token;
    if (token == "Preload") {
        if (ReadInts(in, values, 5)) {
            motion.firstValue = values[0];
            motion.kx = values[1];
            motion.ky = values[2];
            motion.tolerance = values[3];
            motion.settlingFrames = values[4];
        }
        token.clear();
        in >> token;
    }
    for (const bool extended : {false, true}) {
        if (token != (extended ? "PreloadEx2" : "PreloadEx"))
            continue;
        if (ReadInts(in, values, extended ? 8 : 7)) {
            motion.firstValue = values[0];
            motion.kx = values[1];
            motion.ky = values[2];
            motion.tolerance = values[3];
            motion.settlingFrames = values[4];
            motion.velocity.fill(std::clamp(values[5], 1, 10));
            if (extended)
                motion.acceleration.fill(values[6]);
            gainScaled(values[extended ? 7 : 6]);
        }
        token.clear();
        in >> token;
    }
    BuildDefaultAxisTable(m_SystemKind);
}

void vtGen2::WriteSettings(std::ostream& out)
{
    std::string block = BlockStart(m_PortName);
    if (m_AutoDetect)
        block += "\tAutoDetectCOM";
    block += "\tLoadcellX\t" + FormatGeneral(m_LoadCells[0].capacity) + "\t" +
             FormatGeneral(m_LoadCells[0].calibrationFactor);
    if (GetAxisCount() == 2)
        block += "\tLoadcellY\t" + FormatGeneral(m_LoadCells[1].capacity) + "\t" +
                 FormatGeneral(m_LoadCells[1].calibrationFactor);
    block += "\tTemperature\t" + FormatGeneral(m_TemperatureSetPoint);
    if (m_SyncPulseDivisor != -1)
        block += "\tSyncPulseDivisor\t" + FormatInt(m_SyncPulseDivisor);
    if (m_ThreadsPerInch != 1)
        block += "\tThreadsPerInch " + FormatInt(m_ThreadsPerInch);
    if (m_IgnoreLoadCellErrors)
        block += "\tIgnoreLoadcellErrors";
    if (m_AllowCompressionTestModes)
        block += "\tAllowCompressionTestModes";
    if (m_NoHeater)
        block += "\tNoHeater";
    if (m_NoExternalSync)
        block += "\tNoExternalSync";
    if (m_NoErrors)
        block += "\tNoErrors";
    block += LoggingItem();
    const MotionSettings& motion = m_MotionSettings;
    block += FormatC("\n\tPreloadEx %d %d %d %d %d %d %d\n", motion.firstValue, motion.kx, motion.ky,
                     motion.tolerance, motion.settlingFrames, motion.velocity[0], motion.gainScale);
    out << block;
}

} // namespace orbisk
