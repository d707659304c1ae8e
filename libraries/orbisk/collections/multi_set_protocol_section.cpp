// Text form of the protocol: the body of the BEGIN_MULTISET section.
#include "collections/multi_set_protocol.h"

#include "collections/keyword_section.h"
#include "collections/section_line.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

namespace orbisk {

namespace {

// Each code is also the position of its key in `kKeys`, so ParseKeyword and KeywordToString need
// no table of their own. Codes 2 to 19 hold three axes of six fields: axis 1 (Y), field 3
// (Magnitude) is 2 + 1 * 6 + 3 = 11, the position of "YMagnitude". A code added or moved here
// needs the same change in `kKeys`, and the axis block must stay contiguous because the readers
// and writers below compute with it.
enum Column : int32_t
{
    ColName = 0,
    ColAxis = 1,
    ColXMode = 2, // + 6 per axis: Mode, Function, Units, Magnitude, PreloadType, PreloadMag
    ColStretch = 20,
    ColRecovery = 21,
    ColHold = 22,
    ColRest = 23,
    ColReps = 24,
    ColDataFreq = 25,
    ColImageFreq = 26,
    ColTolerance = 27,
    ColTolCorOver = 28,
    ColSendCom = 29,
};

// In the order of Column, which is what ties a key to its code. The spelling here is what Write
// puts in the header; reading ignores ASCII case.
constexpr std::array<const char*, 30> kKeys{"Name",
                                            "Axis",
                                            "XMode",
                                            "XFunction",
                                            "XUnits",
                                            "XMagnitude",
                                            "XPreloadType",
                                            "XPreloadMag",
                                            "YMode",
                                            "YFunction",
                                            "YUnits",
                                            "YMagnitude",
                                            "YPreloadType",
                                            "YPreloadMag",
                                            "ZMode",
                                            "ZFunction",
                                            "ZUnits",
                                            "ZMagnitude",
                                            "ZPreloadType",
                                            "ZPreloadMag",
                                            "StretchDurationSec",
                                            "RecoveryDurationSec",
                                            "HoldTimeSec",
                                            "RestTimeSec",
                                            "NumReps",
                                            "DataFreqHz",
                                            "ImageFreqHz",
                                            "Tolerance",
                                            "TolCorOver",
                                            "SendCOM"};

// Rates accepted when reading, paired by position with `kDataRateIndex`. The order matters only
// for that pairing and for the list shown in an error.
constexpr std::array<double, 17> kDataRates{1000, 500, 400, 100, 60,  50,   30,    25, 15,
                                            10,   2.5, 5,   1,   0.1, 0.01, 0.001, 0};
// The stored index for each rate above. It differs from the position because 2.5 and 5 share index
// 10: 2.5 is at position 10 and 5 at position 11, so from there on the index is one less than the
// position, and 1 Hz at position 12 gives 11, the default of ProtocolSet.
constexpr std::array<int32_t, 17> kDataRateIndex{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 12, 13, 14, 15};
// Here the position is itself the stored index, so 1 Hz is 4. Reordering or inserting a rate would
// change the meaning of image frequency indexes already held in sets.
constexpr std::array<double, 12> kImageRates{0, 0.001, 0.01, 0.1, 1, 5, 10, 15, 25, 30, 50, 60};

// A set name is one word on file: spaces travel as "[_]".
std::string EscapeName(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == ' ')
            out += "[_]";
        else
            out.push_back(c);
    }
    return out;
}

// Inverse of EscapeName: "Pre[_]run" becomes "Pre run". Any other text, including a lone bracket
// or underscore, passes through unchanged.
std::string UnescapeName(const std::string& word)
{
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        // Near the end of the word compare() looks only at the characters left, so a short tail
        // such as "[_" does not match and is copied as it is.
        if (word.compare(i, 3, "[_]") == 0) {
            out.push_back(' ');
            // Two here and one from the loop step skip the three characters of the mark.
            i += 2;
        } else {
            out.push_back(word[i]);
        }
    }
    return out;
}

// Exact comparison is enough, as the rates are short decimal literals and the same decimal read
// from text gives the same double. A value between two rates is not rounded to the nearer one; it
// gives -1, as does NaN.
int32_t IndexOf(double value, const double* rates, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (value == rates[i])
            return static_cast<int32_t>(i);
    return -1;
}

// A data or image rate as the file writes it: one of the rates offered, or the
// name written for a rate that is none of them (which reads as no rows or no
// images, with a notice). Any other value is an error.
int32_t ReadFrequency(SectionLine& line, const std::string& word, const std::string& key, bool image)
{
    const char* const invalid = image ? "InvalidImageFrequency" : "InvalidDataFrequency";
    // Tested before the number check below, which would otherwise turn this name into an error and
    // not a notice.
    if (word == invalid) {
        line.Notice(key + " \"" + word + "\" is read as 0 (no " + (image ? "images" : "data rows") + ")");
        return image ? MultiSetProtocol::ParseImageFrequency(word)
                     : MultiSetProtocol::ParseDataFrequency(word);
    }
    double value = 0;
    // The word must be a number as a whole before it is looked up, so text that is no number takes
    // -1 and reaches the error branch.
    const int32_t index = !ParseDouble(word, value) ? -1
                                                    : (image ? MultiSetProtocol::ParseImageFrequency(word)
                                                             : MultiSetProtocol::ParseDataFrequency(word));
    if (index < 0) {
        std::string offered;
        // Both rate tables are copied into vectors because the arrays differ in type and the
        // conditional needs one common type. The reference keeps the temporary alive for the loop.
        const auto& rates = image ? std::vector<double>(kImageRates.begin(), kImageRates.end())
                                  : std::vector<double>(kDataRates.begin(), kDataRates.end());
        for (double rate : rates)
            offered += (offered.empty() ? "" : ", ") + NumberText(rate);
        line.Error(key + " \"" + ToUtf8(word) + "\" Hz is not one of the rates offered (" + offered + " Hz)");
    } else if (!image && NumberText(value) != MultiSetProtocol::DataFrequencyToString(index)) {
        // Reached when two rates share an index, as 2.5 and 5 do. The comparison is between number
        // texts made from the value, not the word itself, so another spelling of the same rate,
        // such as "5.0" for 5, is not reported as a change.
        line.Notice(key + " " + word + " Hz is read as " + MultiSetProtocol::DataFrequencyToString(index) +
                    " Hz");
    }
    return index;
}

} // namespace

// The result is a Column code, or -1 for an unknown key. ReadHeader stores that -1 as a
// placeholder.
int32_t MultiSetProtocol::ParseKeyword(const std::string& key)
{
    const std::string upper = UpperAscii(key);
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (upper == UpperAscii(kKeys[i]))
            return static_cast<int32_t>(i);
    return -1;
}

// Inverse of ParseKeyword for codes in range. The bounds check matters because a column list read
// from a file can hold -1, and ReadSetRow passes it here when it builds its message prefix.
std::string MultiSetProtocol::KeywordToString(int32_t code)
{
    return code >= 0 && static_cast<size_t>(code) < kKeys.size() ? kKeys[static_cast<size_t>(code)]
                                                                 : "InvalidInstruction";
}

// Ignores ASCII case. -1 marks an unknown word; whether that is an error is left to the caller, as
// with the other Parse functions for names.
int32_t MultiSetProtocol::ParseMode(const std::string& text)
{
    const std::string upper = UpperAscii(text);
    if (upper == "DISP")
        return ModeDisp;
    if (upper == "FORCE")
        return ModeForce;
    if (upper == "DISPFROMIMAGE")
        return ModeDispFromImage;
    if (upper == "FORCEFROMIMAGE")
        return ModeForceFromImage;
    return -1;
}

int32_t MultiSetProtocol::ParseFunction(const std::string& text)
{
    const std::string upper = UpperAscii(text);
    if (upper == "STEP")
        return FunctionStep;
    if (upper == "RAMP")
        return FunctionRamp;
    if (upper == "STRAIN")
        return FunctionStrain;
    if (upper == "CUSTOM")
        return FunctionCustom;
    if (upper == "SINUSOID")
        return FunctionSinusoid;
    return -1;
}

int32_t MultiSetProtocol::ParsePreloadType(const std::string& text)
{
    const std::string upper = UpperAscii(text);
    if (upper == "NONE")
        return PreloadNone;
    if (upper == "FIRST")
        return PreloadFirst;
    if (upper == "EVERY")
        return PreloadEvery;
    return -1;
}

// The file counts axes from 1 and memory from 0, so "3" gives 2. The comparison is on text: "03"
// or "3.0" gives -1.
int32_t MultiSetProtocol::ParseAxis(const std::string& text)
{
    if (text == "1")
        return 0;
    if (text == "2")
        return 1;
    if (text == "3")
        return 2;
    return -1;
}

// Two steps: the rate's position in `kDataRates`, then the index stored at that position. "5" is
// found at position 11 and returns 10.
int32_t MultiSetProtocol::ParseDataFrequency(const std::string& text)
{
    const int32_t at = IndexOf(TokenDouble(text), kDataRates.data(), kDataRates.size());
    return at < 0 ? -1 : kDataRateIndex[static_cast<size_t>(at)];
}

// One step is enough here, as the position in `kImageRates` is the stored index: "0" returns 0 and
// "60" returns 11.
int32_t MultiSetProtocol::ParseImageFrequency(const std::string& text)
{
    return IndexOf(TokenDouble(text), kImageRates.data(), kImageRates.size());
}

// An empty name would leave no word in its column and shift the values after it, and a tab or line
// break would split the row. The section check runs on the escaped form because that is the word
// the file holds, and Name is the first column BuildColumns lays out, so it opens the row.
bool MultiSetProtocol::IsValidSetName(const std::string& name)
{
    // "[_]" itself would read back as a space.
    return !name.empty() && name.find_first_of("\t\r\n\v\f") == std::string::npos &&
           name.find("[_]") == std::string::npos && !IsSectionStart(EscapeName(name));
}

// Unlike a set name, this text has no escape for spaces, so a space is refused along with the
// other whitespace. The limit counts bytes, and an empty text is valid.
bool MultiSetProtocol::IsValidSendComText(const std::string& text)
{
    return text.size() <= kMaxSendComText && text.find_first_of(" \t\r\n\v\f") == std::string::npos;
}

// On entry `token` holds the first word of the section body; on return it holds the first word
// after the header line. Earlier columns and sets are dropped. It must run before ReadSetRow,
// which interprets its values through `m_Columns`.
void MultiSetProtocol::ReadHeader(std::istream& in, std::string& token, ReadReport* report)
{
    // Collects the findings when the caller passes no report, so the code below needs no null
    // checks.
    ReadReport unheard;
    ReadReport& findings = report ? *report : unheard;
    m_Columns.clear();
    m_Sets.clear();
    // The line is optional, and Write leaves it out for a count of 1. Its absence must therefore
    // reset the count, or a value from an earlier read would remain.
    if (token == "RepeatAll") {
        SectionLine line(in, token, findings);
        m_RepeatAll = line.Unsigned();
        NextToken(in, token);
    } else {
        m_RepeatAll = 1;
    }
    SectionLine header(in, token, findings);
    // The first key has already been taken from the stream as `token`, so it is put in front of
    // the rest of the line.
    std::vector<std::string> keys{token};
    for (const std::string& key : header.Rest())
        keys.push_back(key);
    for (const std::string& key : keys) {
        // An unknown key is kept as -1 and not dropped. It holds its place, so ReadSetRow can pass
        // over its value and the columns after it still get their own.
        m_Columns.push_back(ParseKeyword(key));
        if (m_Columns.back() < 0)
            header.Notice("the column \"" + ToUtf8(key) +
                          "\" is none this program knows; its values are ignored");
    }
    NextToken(in, token);
}

// Any X or Y column decides for biaxial, even when Z columns are present too, so a header with all
// three axes is biaxial. Columns that belong to no axis, and unknown ones, have no say.
int32_t MultiSetProtocol::ColumnsCollectionType() const
{
    bool planar = false;
    bool z = false;
    for (int32_t column : m_Columns) {
        if (column >= ColXMode && column < ColStretch) {
            // Six codes per axis: ZMode is 14, and (14 - 2) / 6 = 2.
            const int axis = (column - ColXMode) / 6;
            planar = planar || axis < 2;
            z = z || axis == 2;
        }
    }
    return planar ? kBiaxialCollectionType : z ? kMicroCompressionCollectionType : -1;
}

// Needs the columns set by ReadHeader. `token` holds the first word of the row on entry and the
// first word after it on return. Findings go to the report and do not stop the read, so a caller
// learns of a bad row from there alone.
void MultiSetProtocol::ReadSetRow(std::istream& in, std::string& token, ReadReport* report)
{
    ReadReport unheard;
    SectionLine line(in, token, report ? *report : unheard);
    std::vector<std::string> words{token};
    for (std::string& word : line.Rest())
        words.push_back(std::move(word));
    // SendCOM is one column with two values, a flag and a text, so it counts twice. A biaxial
    // header for two axes has 1 + 12 + 8 = 21 columns, and its rows need 22 values.
    const size_t needed =
        m_Columns.size() + static_cast<size_t>(std::count(m_Columns.begin(), m_Columns.end(), ColSendCom));
    ProtocolSet set;
    // Counted from 1 for the reader of the message; the set being read is not in `m_Sets` yet,
    // hence the + 1.
    const std::string at = "set " + FormatInt(static_cast<int64_t>(m_Sets.size()) + 1);
    if (words.size() != needed)
        line.Error(at + " has " + FormatInt(static_cast<int64_t>(words.size())) + " values for the " +
                   FormatInt(static_cast<int64_t>(needed)) + " the header names");
    // A code this program does not know; the names it writes for such codes read back as they were.
    const auto code = [&](int32_t parsed, const std::string& word, const std::string& key) {
        if (parsed < 0 && word.rfind("Invalid", 0) != 0)
            line.Error(at + ", " + key + " \"" + ToUtf8(word) + "\" is none this program knows");
        // The code goes into the set even when it is -1, after an error or for one of the
        // "Invalid" names.
        return parsed;
    };
    // Counts words apart from columns, because SendCOM takes two words for one column.
    size_t next = 0;
    for (int32_t column : m_Columns) {
        // A short row leaves the fields of its remaining columns at the defaults of ProtocolSet.
        // The count check above has already reported it.
        if (next >= words.size())
            break;
        const std::string& word = words[next++];
        const std::string key = at + ", " + KeywordToString(column);
        if (column >= ColXMode && column < ColStretch) {
            const int axis = (column - ColXMode) / 6;
            // The remainder picks the field in the order given at ColXMode. Column 11 gives axis
            // (11 - 2) / 6 = 1 and field 9 % 6 = 3, the Y magnitude.
            switch ((column - ColXMode) % 6) {
            case 0:
                set.mode[axis] = code(ParseMode(word), word, key);
                break;
            case 1:
                set.function[axis] = code(ParseFunction(word), word, key);
                break;
            case 2:
                set.units[axis] = code(ParseUnits(word), word, key);
                break;
            case 3:
                set.magnitude[axis] = line.ToDouble(word, key, true);
                break;
            case 4:
                set.preloadType[axis] = code(ParsePreloadType(word), word, key);
                break;
            default:
                set.preloadMagnitude[axis] = line.ToDouble(word, key, true);
                break;
            }
            continue;
        }
        switch (column) {
        case ColName:
            set.name = ToUtf8(UnescapeName(word));
            break;
        case ColAxis:
            set.axis = code(ParseAxis(UpperAscii(word)), word, key);
            break;
        case ColStretch:
            set.stretchDuration = line.ToDouble(word, key, true);
            break;
        case ColRecovery:
            set.recoveryDuration = line.ToDouble(word, key, true);
            break;
        case ColHold:
            set.holdTime = line.ToDouble(word, key, true);
            break;
        case ColRest:
            set.restTime = line.ToDouble(word, key, true);
            break;
        case ColReps:
            set.repetitions = line.ToInt(word, key);
            break;
        case ColDataFreq:
            set.dataFrequencyIndex = ReadFrequency(line, word, key, false);
            break;
        case ColImageFreq:
            set.imageFrequencyIndex = ReadFrequency(line, word, key, true);
            break;
        case ColTolerance:
            set.tolerance = line.ToDouble(word, key, true);
            break;
        case ColTolCorOver:
            // Any nonzero number counts as true; Write puts out 1 or 0.
            set.tolCorOver = line.ToInt(word, key) != 0;
            break;
        case ColSendCom:
            set.sendCom = line.ToInt(word, key) != 0;
            // Takes the second word of this column. If the row ends after the flag, the text is
            // empty.
            set.sendComText = next < words.size() ? words[next++] : std::string();
            // Removes the "_" that Write puts in front, so "_GO" becomes "GO" and a lone "_"
            // becomes an empty text. The length check must come after this, since the mark is not
            // part of the text.
            if (!set.sendComText.empty())
                set.sendComText.erase(0, 1);
            if (!IsValidSendComText(set.sendComText)) {
                // The data link takes lines of at most 79 characters: a longer one is not used.
                MessageLog::GetInstance()->Printf("SendCOM text of set \"%s\" is longer than %zu characters "
                                                  "and is not used\n",
                                                  set.name.c_str(), kMaxSendComText);
                line.Notice(at + ": the SendCOM text is longer than " +
                            FormatInt(static_cast<int64_t>(kMaxSendComText)) + " characters and is not used");
                // The flag goes off together with the text, so the set does not ask for a command
                // it no longer has. The rest of the row is kept.
                set.sendCom = false;
                set.sendComText.clear();
            }
            break;
        // A column with an unknown key ends here; its word has already been taken, which keeps the
        // next columns in step.
        default:
            break;
        }
    }
    // Added even after errors, so the set number in messages for later rows still matches the
    // row's place in the section.
    m_Sets.push_back(set);
    NextToken(in, token);
}

// Fixes both the choice and the order of what Write stores. A field without a column here is not
// saved and reads back as its default: Axis, Tolerance and TolCorOver for a biaxial test, SendCOM
// for micro-compression. Any other collection type leaves the list empty.
void MultiSetProtocol::BuildColumns(int32_t collectionType, int axisCount)
{
    m_Columns.clear();
    const auto axisColumns = [&](int axis) {
        for (int i = 0; i < 6; ++i)
            m_Columns.push_back(ColXMode + axis * 6 + i);
    };
    if (collectionType == kBiaxialCollectionType) {
        m_Columns.push_back(ColName);
        // X is included whatever `axisCount` says; Y needs at least 2 axes and Z at least 3.
        axisColumns(0);
        if (axisCount > 1)
            axisColumns(1);
        if (axisCount > 2)
            axisColumns(2);
        for (int32_t c :
             {ColStretch, ColRecovery, ColHold, ColRest, ColReps, ColDataFreq, ColImageFreq, ColSendCom})
            m_Columns.push_back(c);
    } else if (collectionType == kMicroCompressionCollectionType) {
        // Z is the only axis here, so `axisCount` plays no part. The list comes to 2 + 6 + 9 = 17
        // columns.
        m_Columns = {ColName, ColAxis};
        axisColumns(2);
        for (int32_t c : {ColStretch, ColRecovery, ColHold, ColRest, ColReps, ColDataFreq, ColImageFreq,
                          ColTolerance, ColTolCorOver})
            m_Columns.push_back(c);
    }
}

// Replaces `m_Columns` with the layout for the given type, so columns taken from an earlier read
// are gone afterwards. Header and rows both follow that one list, which keeps each value under its
// key.
bool MultiSetProtocol::Write(std::ostream& out, int32_t collectionType, int axisCount)
{
    // All sets are checked before the first character goes out; checking inside the row loop could
    // leave half a section in the stream.
    for (const ProtocolSet& set : m_Sets) {
        if (!IsValidSetName(set.name) || !IsValidSendComText(set.sendComText)) {
            MessageLog::GetInstance()->Printf("Set name or SendCOM text cannot be stored: \"%s\"\n",
                                              set.name.c_str());
            return false;
        }
    }
    // A count of 1 needs no line, since ReadHeader assumes it when the line is missing.
    if (m_RepeatAll > 1)
        out << "RepeatAll\t" << m_RepeatAll << '\n';
    BuildColumns(collectionType, axisCount);
    for (int32_t column : m_Columns)
        out << KeywordToString(column) << '\t';
    out << '\n';
    for (const ProtocolSet& set : m_Sets) {
        for (int32_t column : m_Columns) {
            if (column >= ColXMode && column < ColStretch) {
                const int axis = (column - ColXMode) / 6;
                // The same split into axis and field as in ReadSetRow. The two switches must
                // agree, or a value would come back in another field.
                switch ((column - ColXMode) % 6) {
                case 0:
                    out << ModeToString(set.mode[axis]);
                    break;
                case 1:
                    out << FunctionToString(set.function[axis]);
                    break;
                case 2:
                    out << UnitsToString(set.units[axis]);
                    break;
                case 3:
                    out << NumberText(set.magnitude[axis]);
                    break;
                case 4:
                    out << PreloadTypeToString(set.preloadType[axis]);
                    break;
                default:
                    out << NumberText(set.preloadMagnitude[axis]);
                    break;
                }
            } else {
                switch (column) {
                case ColName:
                    out << EscapeName(set.name);
                    break;
                case ColAxis:
                    out << AxisToString(set.axis);
                    break;
                case ColStretch:
                    out << NumberText(set.stretchDuration);
                    break;
                case ColRecovery:
                    out << NumberText(set.recoveryDuration);
                    break;
                case ColHold:
                    out << NumberText(set.holdTime);
                    break;
                case ColRest:
                    out << NumberText(set.restTime);
                    break;
                case ColReps:
                    out << set.repetitions;
                    break;
                case ColDataFreq:
                    out << DataFrequencyToString(set.dataFrequencyIndex);
                    break;
                case ColImageFreq:
                    out << ImageFrequencyToString(set.imageFrequencyIndex);
                    break;
                case ColTolerance:
                    out << NumberText(set.tolerance);
                    break;
                case ColTolCorOver:
                    out << (set.tolCorOver ? 1 : 0);
                    break;
                case ColSendCom:
                    // Two words under one header key. The "_" makes sure there is a second word
                    // even for an empty text: flag on with "GO" gives "1", a tab and "_GO", and
                    // flag off with no text gives "0", a tab and "_".
                    out << (set.sendCom ? 1 : 0) << "\t_" << set.sendComText;
                    break;
                default:
                    // Goes to the next column without writing a tab. BuildColumns produces no code
                    // that ends up here.
                    continue;
                }
            }
            out << '\t';
        }
        out << '\n';
    }
    return true;
}

} // namespace orbisk
