/*
 * Translates phase words to codes and back, and reads a phase timing table into records.
 * ReadPhaseTiming makes one record from a row and takes its end from the start of the row after
 * it, so the result depends on the rows' order in the file. Set, cycle and repeat numbers count
 * from 1 in the file and from 0 in the records.
 */
#include "review/phase_timing_record.h"

#include "platform/csv_fields.h"
#include "platform/number_text.h"
#include "review/text_file_lines.h"

#include <cmath>
#include <fstream>
#include <string>

namespace review {

namespace {

// Adding a half before the floor rounds to the nearest hundredth: 4.567 gives 457.2, then 457,
// then 4.57.
double RoundToHundredths(double seconds)
{
    return std::floor(seconds * 100.0 + 0.5) / 100.0;
}

} // namespace

std::string_view PhaseWord(int code, bool compression)
{
    switch (code) {
    case kPhasePreload:
        return "Preload";
    case kPhaseStretch:
        return compression ? "Compress" : "Stretch";
    case kPhaseHold:
        return "Hold";
    case kPhaseRecover:
        return "Recover";
    case kPhaseRest:
        return "Rest";
    case kPhaseEnd:
        return "End";
    default:
        return {};
    }
}

// Both words of code 1 give the same code, so the kind of test is lost here; PhaseWord needs its
// `compression` argument to give "Compress" back.
int PhaseCodeFromWord(std::string_view word)
{
    if (word == "Preload")
        return kPhasePreload;
    if (word == "Stretch" || word == "Compress")
        return kPhaseStretch;
    if (word == "Hold")
        return kPhaseHold;
    if (word == "Recover")
        return kPhaseRecover;
    if (word == "Rest")
        return kPhaseRest;
    if (word == "End")
        return kPhaseEnd;
    return kPhaseUnknown;
}

bool ReadPhaseTiming(const std::filesystem::path& path, std::vector<PhaseTimingRecord>& records)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // Cleared only once the file is open, which is what keeps the caller's table on failure.
    records.clear();
    std::string line;
    ReadTextLine(file, line); // header
    while (ReadTextLine(file, line)) {
        if (line.empty())
            continue;
        const std::vector<std::string> fields = orbisk::SplitCsvLine(line);
        // A short row gives empty text for the fields it lacks. The view points into `fields`, so
        // it must not outlive this pass of the loop.
        auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string_view(); };
        PhaseTimingRecord record;
        record.set = orbisk::LeadingInt(field(0)) - 1;
        record.cycle = orbisk::LeadingInt(field(2)) - 1;
        record.phase = PhaseCodeFromWord(field(3));
        double start = orbisk::LeadingDouble(field(4));
        // A sixth field, when present, replaces the fifth as the start: a row with 1.5 and then
        // 1.25 starts at 1.25.
        if (fields.size() > 5)
            start = orbisk::LeadingDouble(field(5));
        record.start = RoundToHundredths(start);
        record.repeat = fields.size() > 6 ? orbisk::LeadingInt(field(6)) - 1 : 1;
        // Done before the set number is tested, so that a row about to be dropped still ends the
        // one before it.
        if (!records.empty())
            records.back().end = record.start;
        if (record.set >= 0)
            records.push_back(record);
    }
    // An end still at -1 means that no row followed the last record.
    if (!records.empty() && records.back().end < 0)
        records.back().end = records.back().start + 100000.0;
    return true;
}

} // namespace review
