// The settings block of the motion and load controllers: both generations
// read the same items and preload lines and write nearly the same block.
#include "devices/vt_controller.h"

#include "platform/message_log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

namespace orbisk {

namespace {

// A value that is no number leaves its field as it was.
void ReadReal(std::istream& in, double& value)
{
    std::string word;
    double parsed = 0.0;
    if (in >> word && ParseDouble(word, parsed))
        value = parsed;
}

void ReadInt(std::istream& in, int32_t& value)
{
    std::string word;
    int parsed = 0;
    if (in >> word && ParseInt(word, parsed))
        value = parsed;
}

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

void vtController::ReadControllerSettings(std::istream& in, std::string& token, const OwnSettingsItem& own)
{
    std::string line;
    std::getline(in, line);
    if (line.size() > 2048)
        line.resize(2048);
    std::istringstream words(line);
    int tableKind = 0;
    std::string word;
    while (words >> word) {
        if (word == "AutoDetectCOM") {
            m_AutoDetect = true;
        } else if (word == "LoadcellX" || word == "LoadcellY") {
            LoadCellRecord& cell = m_LoadCells[word == "LoadcellX" ? 0 : 1];
            ReadReal(words, cell.capacity);
            ReadReal(words, cell.calibrationFactor);
        } else if (word == "Temperature") {
            ReadReal(words, m_TemperatureSetPoint);
        } else if (word == "SyncPulseDivisor") {
            ReadInt(words, m_SyncPulseDivisor);
        } else if (word == "ThreadsPerInch") {
            // A lead screw's threads per inch: steps of a size beyond this
            // range hold no whole motor count.
            int32_t threads = m_ThreadsPerInch;
            ReadInt(words, threads);
            if (threads >= 1 && threads <= kMaxThreadsPerInch)
                m_ThreadsPerInch = threads;
            else
                MessageLog::GetInstance()->Printf(
                    "ThreadsPerInch %d is refused: a lead screw has 1 to %d threads per inch; %d is kept.\n",
                    threads, kMaxThreadsPerInch, m_ThreadsPerInch);
        } else if (word == "IdleCurrent") {
            ReadInt(words, m_IdleCurrent);
        } else if (word == "IgnoreLoadcellErrors") {
            m_IgnoreLoadCellErrors = true;
        } else if (word == "AllowCompressionTestModes") {
            m_AllowCompressionTestModes = true;
        } else if (word == "NoHeater") {
            m_NoHeater = true;
        } else if (word == "NoExternalSync") {
            m_NoExternalSync = true;
        } else if (word == "Logging") {
            m_Logging = true;
        } else if (word == "UniAxial") {
            tableKind = 2;
        } else if (word == "TestMode") {
            int32_t ignored = 0;
            ReadInt(words, ignored);
        } else if (own) {
            own(word, words, tableKind);
        }
    }

    MotionSettings& motion = m_MotionSettings;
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
            const int32_t gainScale = values[extended ? 7 : 6];
            std::optional<int32_t> kx = values[1];
            std::optional<int32_t> ky = values[2];
            // A gain scale of 0 or less cannot rescale anything; the gains stay.
            if (gainScale > 0 && gainScale != 100) {
                kx = GainOnFullScale(values[1], gainScale);
                ky = GainOnFullScale(values[2], gainScale);
            }
            if (kx && ky) {
                motion.firstValue = values[0];
                motion.kx = *kx;
                motion.ky = *ky;
                motion.tolerance = values[3];
                motion.settlingFrames = values[4];
                motion.velocity.fill(std::clamp(values[5], 1, 10));
                if (extended)
                    motion.acceleration.fill(values[6]);
                motion.gainScale = 100;
            } else {
                MessageLog::GetInstance()->Printf("%s refused: gains %d %d on a gain scale of %d\n",
                                                  token.c_str(), values[1], values[2], gainScale);
            }
        }
        token.clear();
        in >> token;
    }
    m_LoadedMotionSettings = motion;
    BuildDefaultAxisTable(tableKind);
}

void vtController::WriteControllerSettings(std::ostream& out, const SettingsItemsWritten& items) const
{
    std::string block = BlockStart(m_PortName);
    if (m_AutoDetect)
        block += "\tAutoDetectCOM";
    if (items.axisTableAndIdleCurrent && GetAxisCount() == 1)
        block += "\tUniAxial";
    block += "\tLoadcellX\t" + FormatGeneral(m_LoadCells[0].capacity) + "\t" +
             FormatGeneral(m_LoadCells[0].calibrationFactor);
    if (GetAxisCount() == 2)
        block += "\tLoadcellY\t" + FormatGeneral(m_LoadCells[1].capacity) + "\t" +
                 FormatGeneral(m_LoadCells[1].calibrationFactor);
    block += "\tTemperature\t" + FormatGeneral(m_TemperatureSetPoint);
    if (m_SyncPulseDivisor != -1)
        block += "\tSyncPulseDivisor\t" + FormatInt(m_SyncPulseDivisor);
    if (items.axisTableAndIdleCurrent && m_IdleCurrent != 0)
        block += "\tIdleCurrent\t" + FormatInt(m_IdleCurrent);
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
    if (items.noErrors)
        block += "\tNoErrors";
    block += LoggingItem();
    const MotionSettings& motion = m_MotionSettings;
    block += FormatC("\n\tPreloadEx %d %d %d %d %d %d %d\n", motion.firstValue, motion.kx, motion.ky,
                     motion.tolerance, motion.settlingFrames, motion.velocity[0], motion.gainScale);
    out << block;
}

} // namespace orbisk
