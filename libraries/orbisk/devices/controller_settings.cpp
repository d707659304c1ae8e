// The settings block of the motion and load controllers: both generations
// read the same items and preload lines and write nearly the same block.
#include "devices/vt_controller.h"

#include "platform/number_text.h"
#include "platform/settings_numbers.h"

#include <algorithm>
#include <climits>
#include <istream>
#include <ostream>
#include <sstream>

namespace orbisk {

namespace {

// The preload line after its keyword: exactly `count` whole numbers, else
// refused (and not applied).
bool ReadPreloadValues(std::istream& in, SettingsNumbers& numbers, const std::string& key, size_t count,
                       std::vector<int32_t>& values)
{
    numbers.NextLine();
    std::string line;
    std::getline(in, line);
    std::istringstream words(line);
    values.clear();
    bool whole = true;
    for (std::string word; words >> word;) {
        int32_t value = 0;
        // Int stands before the && so that the remaining words are still checked after a bad one.
        whole = numbers.Int(key, word, value) && whole;
        values.push_back(value);
    }
    // The count is reported only when all words were numbers, so a line with a bad word gets no
    // second finding about its length.
    if (whole && values.size() != count)
        numbers.Refuse("\"" + key + "\": the line has " + std::to_string(values.size()) + " values for the " +
                       std::to_string(count) + " it takes");
    return whole && values.size() == count;
}

} // namespace

// Reads the rest of the current line as items, then up to three optional preload lines. On return,
// token holds the first word that belongs to none of them, or is empty at the end of the stream,
// so the caller can go on from there.
void vtController::ReadControllerSettings(std::istream& in, std::string& token, const OwnSettingsItem& own)
{
    SettingsNumbers numbers(in, m_SettingsFindings);
    std::string line;
    std::getline(in, line);
    // Items beyond the first 2048 characters are not read.
    if (line.size() > 2048)
        line.resize(2048);
    std::istringstream words(line);
    // The value after an item: refused when it is no number of its kind
    // (or the line has none), and the setting keeps its value.
    const auto valueOf = [&] {
        // Takes its word from the same stream as the item loop, so the loop resumes at the next
        // item. At the end of the line the word stays empty.
        std::string word;
        words >> word;
        return word;
    };
    const auto real = [&](const std::string& key, double& value) { numbers.Double(key, valueOf(), value); };
    const auto whole = [&](const std::string& key, int32_t& value, int32_t low = INT32_MIN,
                           int32_t high = INT32_MAX) { numbers.Int(key, valueOf(), value, low, high); };
    int tableKind = 0;
    std::string word;
    while (words >> word) {
        if (word == "AutoDetectCOM") {
            m_AutoDetect = true;
        } else if (word == "LoadcellX" || word == "LoadcellY") {
            LoadCellRecord& cell = m_LoadCells[word == "LoadcellX" ? 0 : 1];
            real(word, cell.capacity);
            real(word, cell.calibrationFactor);
        } else if (word == "Temperature") {
            real(word, m_TemperatureSetPoint);
        } else if (word == "SyncPulseDivisor") {
            whole(word, m_SyncPulseDivisor);
        } else if (word == "ThreadsPerInch") {
            // A lead screw's threads per inch: steps of a size beyond this
            // range hold no whole motor count.
            whole(word, m_ThreadsPerInch, 1, kMaxThreadsPerInch);
        } else if (word == "IdleCurrent") {
            whole(word, m_IdleCurrent);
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
            // The number is read only to consume it; otherwise the loop would take it for an item.
            int32_t ignored = 0;
            whole(word, ignored);
        } else if (own) {
            // The handler gets the word stream as well, so it can take the values that follow its
            // item. Without a handler, an unknown word is skipped.
            own(word, words, tableKind);
        }
    }

    MotionSettings& motion = m_MotionSettings;
    std::vector<int32_t> values;
    // At the end of the stream the extraction leaves the string untouched, so an uncleared token
    // would still show the previous keyword.
    token.clear();
    in >> token;
    if (token == "Preload") {
        if (ReadPreloadValues(in, numbers, token, 5, values)) {
            motion.firstValue = values[0];
            motion.kx = values[1];
            motion.ky = values[2];
            motion.tolerance = values[3];
            motion.settlingFrames = values[4];
        }
        token.clear();
        in >> token;
    }
    // The lines are expected in the order Preload, PreloadEx, PreloadEx2, and a later one
    // overwrites the values of an earlier one.
    for (const bool extended : {false, true}) {
        if (token != (extended ? "PreloadEx2" : "PreloadEx"))
            continue;
        if (ReadPreloadValues(in, numbers, token, extended ? 8 : 7, values)) {
            // The gain scale comes last in both forms; PreloadEx2 has the acceleration before it,
            // at index 6.
            const int32_t gainScale = values[extended ? 7 : 6];
            std::optional<int32_t> kx = values[1];
            std::optional<int32_t> ky = values[2];
            // A gain scale of 0 or less cannot rescale anything; the gains stay.
            if (gainScale > 0 && gainScale != 100) {
                kx = GainOnFullScale(values[1], gainScale);
                ky = GainOnFullScale(values[2], gainScale);
            }
            // Applied as a whole or not at all: if one gain cannot be converted, the other values
            // of the line are dropped too.
            if (kx && ky) {
                motion.firstValue = values[0];
                motion.kx = *kx;
                motion.ky = *ky;
                motion.tolerance = values[3];
                motion.settlingFrames = values[4];
                // One value serves all axes, held within 1 to 10: 0 becomes 1 and 25 becomes 10.
                motion.velocity.fill(std::clamp(values[5], 1, 10));
                if (extended)
                    motion.acceleration.fill(values[6]);
                // The gains are now on the full scale, so the scale must say 100, or they would be
                // rescaled when the written block is read again.
                motion.gainScale = 100;
            } else {
                numbers.Refuse(
                    FormatC("\"%s\": the gains %d %d on a gain scale of %d exceed the controller's",
                            token.c_str(), values[1], values[2], gainScale));
            }
        }
        token.clear();
        in >> token;
    }
    // Keeps the settings as they stand after loading, whether or not a preload line was found.
    m_LoadedMotionSettings = motion;
    // Comes after the item loop because UniAxial may stand anywhere on the line.
    BuildDefaultAxisTable(tableKind);
}

// Collects the block in one string and writes it at the end. Several items are left out while they
// hold the value that needs no mention, such as 1 for ThreadsPerInch.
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
    // A blank separates the value here instead of a tab; the reader splits on either.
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
    // The leading newline ends the item line, which the reader takes with a single getline. The
    // seven values follow the order it expects, with the first velocity standing for all axes.
    block += FormatC("\n\tPreloadEx %d %d %d %d %d %d %d\n", motion.firstValue, motion.kx, motion.ky,
                     motion.tolerance, motion.settlingFrames, motion.velocity[0], motion.gainScale);
    out << block;
}

} // namespace orbisk
