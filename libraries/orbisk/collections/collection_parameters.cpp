/*
 * Reads the control settings of a collection from text, writes them back and tells whether two
 * sets differ. A caller loops over keys and hands each to ReadKey, which stores single values
 * through tables pairing a key with a member and treats composite keys in a chain of branches.
 * ReadKey leaves the next word in the caller's token, so the loop continues from there. Write and
 * IsChanged choose their settings by collection type, and Write spells them as ReadKey expects. A
 * setting that must survive a save needs a place in all three.
 */
#include "collections/collection_parameters.h"

#include "collections/keyword_section.h"
#include "collections/multi_set_protocol.h"
#include "collections/section_line.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

namespace orbisk {

namespace {

using P = CollectionParameters;

// Pairs a key's spelling with a pointer to the member it fills, so that ReadKey can store the
// value with this->*member and a new single-value key needs only a table row.
template <typename T> struct Field
{
    const char* key;
    T P::*member;
};

// The element type decides how ReadKey parses the value: rows here go through line.Int(), those of
// the next two tables through line.Double() and line.Unsigned(). A member must sit in the table of
// its own type, or the row does not compile.
constexpr Field<int32_t> kIntKeys[] = {
    {"AvgStack", &P::m_AvgStack},
    {"RoundTime", &P::m_RoundTime},
    {"Repetitions", &P::m_Repetitions},
    {"RoundTime2", &P::m_RoundTime2},
    {"Repetitions2", &P::m_Repetitions2},
    {"RoundTime3", &P::m_RoundTime3},
    {"Repetitions3", &P::m_Repetitions3},
    {"OffsetTime", &P::m_OffsetTime},
    {"DelayTime", &P::m_DelayTime},
    {"HoldTimeSec", &P::m_HoldTimeSec},
    {"NumTrueStrainSegments", &P::m_NumTrueStrainSegments},
    {"NumDataAveragingPoints", &P::m_NumDataAveragingPoints},
    {"SystemCompensation", &P::m_SystemCompensation},
    {"CamerasUsed", &P::m_CamerasUsed},
};

constexpr Field<double> kDoubleKeys[] = {
    {"CaptureFPS", &P::m_CaptureFPS},           {"SampleSizeX_um", &P::m_SampleSizeX_um},
    {"SampleSizeY_um", &P::m_SampleSizeY_um},   {"PoissonRatio", &P::m_PoissonRatio},
    {"MirrorRadius_mm", &P::m_MirrorRadius_mm}, {"StretchTimeSec", &P::m_StretchTimeSec},
    {"StretchMoveUm", &P::m_StretchMoveUm},
};

constexpr Field<uint32_t> kUnsignedKeys[] = {
    {"SamplingInterval_ms", &P::m_SamplingInterval_ms},
    {"ZaberUpdateIntervalMultiplier", &P::m_ZaberUpdateIntervalMultiplier},
    {"CameraCaptureIntervalMultiplier", &P::m_CameraCaptureIntervalMultiplier},
};

// Keys without values that switch a flag on.
constexpr Field<bool> kSetFlagKeys[] = {
    {"UseTimeDirectories", &P::m_UseTimeDirectories},
    {"UseTrainingRun", &P::m_UseTrainingRun},
    {"OutputFocusMatrix", &P::m_OutputFocusMatrix},
    {"DetectEmbryo", &P::m_DetectEmbryo},
    {"OutputLightMatrix", &P::m_OutputLightMatrix},
    {"OutputLightCollageParts", &P::m_OutputLightCollageParts},
    {"OutputFocusCollageParts", &P::m_OutputFocusCollageParts},
    {"UseJoystick", &P::m_UseJoystick},
    {"AutoSampleSize", &P::m_AutoSampleSize},
    {"VerboseDataOutput", &P::m_VerboseDataOutput},
    {"ReducedImageOutput", &P::m_ReducedImageOutput},
    {"AutoOpticsCentering", &P::m_AutoOpticsCentering},
    {"SizeAdjustWithPreload", &P::m_SizeAdjustWithPreload},
    {"DisableHeaterErrors", &P::m_DisableHeaterErrors},
};

// Unlike the keys above, these are followed by a value, so a file can switch them off as well as
// on. ResetWarning and ZeroWarning need that, because they start out true.
constexpr Field<bool> kFlagValueKeys[] = {
    {"ResetWarning", &P::m_ResetWarning},
    {"ZeroWarning", &P::m_ZeroWarning},
    {"DimensionWarning", &P::m_DimensionWarning},
};

// m_ZoomIndex is a position in this list, so index 8 means 2.5. Inserting or reordering entries
// changes the meaning of indices already held in memory; the text form is unaffected, since Write
// stores the factor and not the index.
constexpr double kZoomFactors[] = {0.6f, 0.7f, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0, 3.5, 4.0,
                                   4.5,  5.0,  5.5, 6.0,  6.5, 7.0,  10,  20,   30,  40,   50,  60};

// Scans the table linearly and returns a pointer into it, or nullptr when no row has the key,
// which lets ReadKey test and use the result in one condition.
template <typename T> const Field<T>* Find(const std::string& key, const Field<T>* begin, const Field<T>* end)
{
    // With std::string on the left this compares characters, not pointers, and the match is exact,
    // including case.
    const auto* it = std::find_if(begin, end, [&](const Field<T>& f) { return key == f.key; });
    return it == end ? nullptr : it;
}

const char* Flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

CollectionParameters::CollectionParameters()
{
    // The column list has no initializer in the class, so a new object would otherwise start
    // without columns.
    ResetOutputColumns();
}

void CollectionParameters::ResetOutputColumns()
{
    // Assigning replaces whatever was in the list, so columns added earlier are lost.
    m_OutputColumns = {OutputColumn::MakeColumn(ColumnRepeat), OutputColumn::MakeColumn(ColumnCycle),
                       OutputColumn::MakeColumn(ColumnTime_S)};
}

// Adds a repeat column when the collection repeats and the list has none. Calling it again changes
// nothing, because the column is then found.
void CollectionParameters::EnsureRepeatColumn(uint32_t repeatAll)
{
    // Only exactly 1 counts as no repetition here; 0 goes on to the search like 2 or 3.
    if (repeatAll == 1)
        return;
    for (const OutputColumn& column : m_OutputColumns)
        if (column.code == ColumnRepeat)
            return;
    // The column goes second, behind whatever comes first: Cycle, Time_S becomes Cycle, Repeat,
    // Time_S. An empty list has no begin() + 1, so there the insertion point is end().
    const auto at = m_OutputColumns.empty() ? m_OutputColumns.end() : m_OutputColumns.begin() + 1;
    m_OutputColumns.insert(at, OutputColumn::MakeColumn(ColumnRepeat));
}

double CollectionParameters::GetZoom() const
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    // The -1.0 also survives a save: written as "Zoom -1" and read back, it matches no factor and
    // gives index -1 again.
    if (m_ZoomIndex < 0 || static_cast<size_t>(m_ZoomIndex) >= std::size(kZoomFactors))
        return -1.0;
    return kZoomFactors[m_ZoomIndex];
}

// Finds the table entry equal to the factor at two decimals and stores its index; there is no
// rounding to the nearest zoom. 2.5 becomes 250 and matches entry 8, while 2.4 becomes 240,
// matches nothing and leaves -1.
void CollectionParameters::SetZoom(double factor)
{
    // Comparing whole hundredths instead of raw doubles makes 0.6 match the table's 0.6f, whose
    // value differs slightly once widened to double.
    const double wanted = std::floor(factor * 100 + 0.5);
    // Set before the search, so a factor without a match clears the earlier index instead of
    // keeping it.
    m_ZoomIndex = -1;
    for (size_t i = 0; i < std::size(kZoomFactors); ++i)
        if (std::round(kZoomFactors[i] * 100) == wanted)
            m_ZoomIndex = static_cast<int32_t>(i);
}

// These spellings are part of the file format: Write puts them after Timestamp and ParseTimeUnits
// compares against them.
std::string CollectionParameters::TimeUnitsToString(int32_t code)
{
    switch (code) {
    case UnitSeconds:
        return "Seconds";
    case UnitMinutes:
        return "Minutes";
    case UnitMilliSeconds:
        return "MilliSeconds";
    case UnitDeciSeconds:
        return "DeciSeconds";
    default:
        return "InvalidTimeUnits";
    }
}

int32_t CollectionParameters::ParseTimeUnits(const std::string& text)
{
    // Parsing compares with the output of TimeUnitsToString, so the two directions share one set
    // of spellings. A unit added to the switch must also join this list to be readable.
    for (int32_t code : {UnitSeconds, UnitMinutes, UnitMilliSeconds, UnitDeciSeconds})
        if (text == TimeUnitsToString(code))
            return code;
    // No unit has the code -1, which lets ReadKey recognise the failure and report it.
    return -1;
}

std::string CollectionParameters::BeamToString(int32_t code)
{
    // Code 0 matters beyond its name: for it alone the Beam line carries a thickness, both when
    // read and when written.
    return code == 0 ? "Rectangular" : code == 1 ? "Circular" : "InvalidBeam";
}

int32_t CollectionParameters::ParseBeam(const std::string& text)
{
    return text == "Rectangular" ? 0 : text == "Circular" ? 1 : -1;
}

// Fills one axis per group of three values: on flag, minimum, maximum. The force argument selects
// which half of RangeLimits is filled, so the position and force keys share this code.
void CollectionParameters::ReadLimits(SectionLine& line, bool force)
{
    // Asking for at most kAxisLimits groups keeps the index below inside m_RangeLimits. When the
    // count does not fit the values on the line, no group comes back and the limits stay as they
    // were.
    const auto groups = line.CountedGroups(3, kAxisLimits);
    for (size_t i = 0; i < groups.size(); ++i) {
        const std::string what = force ? "force limit" : "position limit";
        const bool on = line.ToInt(groups[i][0], what) != 0;
        const int32_t minimum = line.ToInt(groups[i][1], what);
        const int32_t maximum = line.ToInt(groups[i][2], what);
        RangeLimits& limits = m_RangeLimits[i];
        if (force) {
            // forceFromLoadCell is left alone. While it is true the numbers are held here, but
            // Write still puts -1 -1 in their place.
            limits.forceOn = on, limits.forceMin = minimum, limits.forceMax = maximum;
        } else {
            limits.positionOn = on, limits.positionMin = minimum, limits.positionMax = maximum;
        }
    }
}

// Tries the tables first, then the composite keys, where the order of the line calls is the order
// of the values in the file. Both exits fetch the next token, so a caller's loop advances even
// past an unknown key.
bool CollectionParameters::ReadKey(std::istream& in, const std::string& key, std::string& token,
                                   ReadReport* report)
{
    // Takes the messages when the caller passed no report, so the code below need not test for
    // null. It is declared before the line reader and so outlives it.
    ReadReport unheard;
    SectionLine line(in, key, report ? *report : unheard);
    if (const auto* f = Find(key, std::begin(kIntKeys), std::end(kIntKeys))) {
        this->*(f->member) = line.Int();
    } else if (const auto* d = Find(key, std::begin(kDoubleKeys), std::end(kDoubleKeys))) {
        this->*(d->member) = line.Double();
    } else if (const auto* u = Find(key, std::begin(kUnsignedKeys), std::end(kUnsignedKeys))) {
        this->*(u->member) = line.Unsigned();
    } else if (const auto* s = Find(key, std::begin(kSetFlagKeys), std::end(kSetFlagKeys))) {
        // Nothing is taken from the line, so the word after such a key is read as the next key.
        this->*(s->member) = true;
    } else if (const auto* v = Find(key, std::begin(kFlagValueKeys), std::end(kFlagValueKeys))) {
        this->*(v->member) = line.Flag();
    } else if (key == "Collage") {
        m_CollageCount = line.Int();
        m_CollageStep = line.Double();
        m_CollageSize = line.Int();
    } else if (key == "ZStack") {
        m_ZStackCount = line.Int();
        m_ZStackStep = line.Double();
    } else if (key == "Timestamp") {
        const std::string unit = line.Word();
        m_ImageNameUnit = ParseTimeUnits(unit);
        // An unknown word leaves the unit at -1. The notice is held back for an empty word, as
        // there is nothing to quote.
        if (m_ImageNameUnit < 0 && !unit.empty())
            line.Notice("\"" + unit +
                        "\" is not a time unit of image names (Seconds, Minutes, MilliSeconds, "
                        "DeciSeconds)");
    } else if (key == "Input") {
        m_Input = line.Word();
    } else if (key == "Output") {
        m_Output = line.Word();
    } else if (key == "UseConsole") {
        // Undoes UseJoystick; when both keys occur, the later one wins.
        m_UseJoystick = false;
    } else if (key == "SoftLimits") {
        // This key covers the first two axes only and has no on flag of its own, so its presence
        // switches both position limits on.
        for (size_t axis = 0; axis < 2; ++axis) {
            m_RangeLimits[axis].positionMin = line.Int();
            m_RangeLimits[axis].positionMax = line.Int();
            m_RangeLimits[axis].positionOn = true;
        }
    } else if (key == "SoftForceLimits" || key == "SoftForceLimits2") {
        // In the first form a word stands before each number and is skipped; SoftForceLimits2 has
        // the bare numbers.
        const bool withWords = key == "SoftForceLimits";
        for (size_t axis = 0; axis < 2; ++axis) {
            if (withWords)
                line.Word();
            m_RangeLimits[axis].forceMax = line.Int();
            m_RangeLimits[axis].forceOn = true;
        }
        // The second axis gets a symmetric range, so 600 gives -600 to 600. The first axis keeps
        // the minimum it had.
        m_RangeLimits[1].forceMin = -m_RangeLimits[1].forceMax;
    } else if (key == "RangePosLimits") {
        ReadLimits(line, false);
    } else if (key == "RangeForceLimits") {
        ReadLimits(line, true);
    } else if (key == "TemperatureWarnings") {
        m_TemperatureWarnings = line.Flag();
        m_TemperatureThreshold = static_cast<float>(line.Double());
    } else if (key == "UseSystemCompensation") {
        m_SystemCompensation = 1;
    } else if (key == "HoldMode") {
        // Every word other than exactly "Stress" selects holding by position.
        m_HoldByPosition = line.Word() != "Stress";
    } else if (key == "OutputColumns") {
        // The line replaces the default columns instead of adding to them; a key without words
        // leaves the list empty.
        m_OutputColumns.clear();
        std::vector<std::string> unknown;
        for (const std::string& word : line.Rest()) {
            // Unknown words are kept as columns with a negative code, so the known columns behind
            // them keep their positions. One notice covers them all and quotes the first.
            m_OutputColumns.push_back(OutputColumn::FromToken(word));
            if (m_OutputColumns.back().code < 0)
                unknown.push_back(word);
        }
        if (!unknown.empty())
            line.Notice(FormatInt(static_cast<int64_t>(unknown.size())) + " of the " +
                        FormatInt(static_cast<int64_t>(m_OutputColumns.size())) +
                        " columns are none this program knows (the first: \"" + ToUtf8(unknown.front()) +
                        "\"); the data table gets an empty \"InvalidOutputColumn\" column for each");
    } else if (key == "Beam") {
        m_BeamShape = ParseBeam(line.Word());
        m_BeamLength = line.Double();
        m_BeamWidth = line.Double();
        // A rectangular beam has four numbers, the other shapes three. Reading a thickness for a
        // circular beam would take the modulus in its place, so this test must agree with the one
        // in Write.
        if (m_BeamShape == 0)
            m_BeamThickness = line.Double();
        m_BeamModulus = line.Double();
    } else if (key == "Spring") {
        m_Spring = true;
        // All six coefficients come before the count: "Spring 1 2 3 4 5 6 7" gives coefficients 1
        // to 6 and the count 7.
        for (double& coefficient : m_SpringCoefficients)
            coefficient = line.Double();
        m_SpringCount = line.Int();
    } else if (key == "Zoom") {
        const double factor = line.Double();
        SetZoom(factor);
        // SetZoom reports a factor outside the table only through the index, so it is checked
        // here, while the factor is still at hand for the message.
        if (m_ZoomIndex < 0)
            line.Notice("the zoom " + ExactNumberText(factor) + " is not one of the optics' zoom factors");
    } else if (key == "HoldPhaseControl") {
        m_HoldPhaseControl = line.Flag();
        m_HoldPhaseLimit = line.Double();
        m_HoldPhaseGain = line.Double();
    } else if (key == "TrackingControl") {
        m_TrackingHalfAxes[0] = line.Int();
        m_TrackingHalfAxes[1] = line.Int();
        m_TrackingSearch[0] = line.Int();
        m_TrackingSearch[1] = line.Int();
    } else if (key == "GridOverlay") {
        m_GridOverlay = true;
        m_GridValue = line.Int();
    } else if (key == "ImageStrainOverlay") {
        m_ImageStrainOverlay = true;
        m_ImageStrainOverlayValue = line.Unsigned();
    } else {
        // Only the key itself is used up. Its values are then offered as keys one by one, so
        // "Bogus 1 2" logs this message three times.
        MessageLog::GetInstance()->Write("Unknown Control Parameter Name in Data File\n");
        MessageLog::GetInstance()->Write("\n");
        line.Notice("not a setting this program knows; ignored");
        NextToken(in, token);
        return false;
    }
    NextToken(in, token);
    return true;
}

// Emits one fixed block per collection type, and nothing for other types. Several keys that
// ReadKey accepts, such as Collage and ZStack, are in neither block, so their values do not pass
// through a save.
void CollectionParameters::Write(std::ostream& out, int32_t collectionType, int axisCount) const
{
    // Keeps the loops inside the array: a count of -1 becomes 0 and 9 becomes 6. The clamped
    // number is also the one written, so count and groups agree when ReadLimits checks them.
    const auto limitCount = static_cast<size_t>(std::clamp(axisCount, 0, static_cast<int>(kAxisLimits)));
    if (collectionType == kBiaxialCollectionType) {
        out << "Timestamp\t" << TimeUnitsToString(m_ImageNameUnit) << '\n';
        out << "SampleSizeX_um\t" << NumberText(m_SampleSizeX_um) << '\n';
        out << "SampleSizeY_um\t" << NumberText(m_SampleSizeY_um) << '\n';
        out << "NumTrueStrainSegments\t" << m_NumTrueStrainSegments << '\n';
        out << "NumDataAveragingPoints\t" << m_NumDataAveragingPoints << '\n';
        // A key without a value can only say yes, so it is left out when the flag is off, and a
        // reader then keeps its default.
        if (m_SizeAdjustWithPreload)
            out << "SizeAdjustWithPreload\n";
        out << "RangePosLimits " << limitCount;
        for (size_t i = 0; i < limitCount; ++i) {
            const RangeLimits& l = m_RangeLimits[i];
            out << ' ' << Flag(l.positionOn) << ' ' << l.positionMin << ' ' << l.positionMax;
        }
        out << "\nRangeForceLimits " << limitCount;
        for (size_t i = 0; i < limitCount; ++i) {
            const RangeLimits& l = m_RangeLimits[i];
            out << ' ' << Flag(l.forceOn);
            // The held numbers are replaced by -1 -1 as long as the limits follow the load cell;
            // the on flag is still written as it is.
            if (l.forceFromLoadCell)
                out << " -1 -1";
            else
                out << ' ' << l.forceMin << ' ' << l.forceMax;
        }
        out << '\n';
        out << "TemperatureWarnings\t" << Flag(m_TemperatureWarnings) << '\t'
            << NumberText(m_TemperatureThreshold) << '\n';
        out << "ResetWarning\t" << Flag(m_ResetWarning) << '\n';
        out << "ZeroWarning\t" << Flag(m_ZeroWarning) << '\n';
        out << "DimensionWarning\t" << Flag(m_DimensionWarning) << '\n';
        out << "SystemCompensation\t" << m_SystemCompensation << '\n';
        // Reading a Spring line turns the flag on, so the line must be missing when the spring is
        // off, even though the coefficients have values.
        if (m_Spring) {
            out << "Spring";
            for (double coefficient : m_SpringCoefficients)
                out << ' ' << NumberText(coefficient);
            out << ' ' << m_SpringCount << '\n';
        }
        out << "OutputColumns";
        for (const OutputColumn& column : m_OutputColumns)
            out << '\t' << column.GetToken();
        out << '\n';
        if (m_ImageStrainOverlay)
            out << "ImageStrainOverlay\t" << m_ImageStrainOverlayValue << '\n';
    } else if (collectionType == kMicroCompressionCollectionType) {
        out << "Beam\t" << BeamToString(m_BeamShape) << ' ' << NumberText(m_BeamLength) << ' '
            << NumberText(m_BeamWidth) << ' ';
        // Thickness stands between width and modulus for a rectangular beam only, just as ReadKey
        // takes it.
        if (m_BeamShape == 0)
            out << NumberText(m_BeamThickness) << ' ';
        out << NumberText(m_BeamModulus) << '\n';
        // The factor is written, not the index; an index outside the table appears as -1.
        out << "Zoom\t" << NumberText(GetZoom()) << '\n';
        out << "HoldPhaseControl\t" << Flag(m_HoldPhaseControl) << ' ' << NumberText(m_HoldPhaseLimit) << ' '
            << NumberText(m_HoldPhaseGain) << '\n';
        out << "TemperatureWarnings\t" << Flag(m_TemperatureWarnings) << '\t'
            << NumberText(m_TemperatureThreshold) << '\n';
        out << "TrackingControl\t" << m_TrackingHalfAxes[0] << ' ' << m_TrackingHalfAxes[1] << ' '
            << m_TrackingSearch[0] << ' ' << m_TrackingSearch[1] << '\n';
        if (m_AutoOpticsCentering)
            out << "AutoOpticsCentering\n";
        if (m_GridOverlay)
            out << "GridOverlay\t" << m_GridValue << '\n';
        if (m_DisableHeaterErrors)
            out << "DisableHeaterErrors\n";
        out << "CamerasUsed " << m_CamerasUsed << '\n';
        if (m_ImageStrainOverlay)
            out << "ImageStrainOverlay\t" << m_ImageStrainOverlayValue << '\n';
    }
}

// Compares with a saved set, looking only at settings that matter for the given collection type. A
// type other than these two counts as unchanged.
bool CollectionParameters::IsChanged(const CollectionParameters& s, int32_t collectionType,
                                     int axisCount) const
{
    if (collectionType == kBiaxialCollectionType) {
        if (m_ImageNameUnit != s.m_ImageNameUnit || !NearlyEqual(m_SampleSizeX_um, s.m_SampleSizeX_um) ||
            !NearlyEqual(m_SampleSizeY_um, s.m_SampleSizeY_um) ||
            m_NumTrueStrainSegments != s.m_NumTrueStrainSegments ||
            m_NumDataAveragingPoints != s.m_NumDataAveragingPoints ||
            m_SizeAdjustWithPreload != s.m_SizeAdjustWithPreload)
            return true;
        // The same clamp as in Write, so a difference on an axis beyond the count does not make
        // the collection count as changed.
        const auto count = static_cast<size_t>(std::clamp(axisCount, 0, static_cast<int>(kAxisLimits)));
        for (size_t i = 0; i < count; ++i) {
            const RangeLimits& a = m_RangeLimits[i];
            const RangeLimits& b = s.m_RangeLimits[i];
            // The force range is compared only when both sides have their own limits. While they
            // follow the load cell, -1 -1 is written whatever the members hold, so a difference
            // there would not show in the text.
            if (a.positionOn != b.positionOn || a.positionMin != b.positionMin ||
                a.positionMax != b.positionMax || a.forceFromLoadCell != b.forceFromLoadCell ||
                (!a.forceFromLoadCell && (a.forceMin != b.forceMin || a.forceMax != b.forceMax)))
                return true;
        }
        if (m_TemperatureWarnings != s.m_TemperatureWarnings ||
            !NearlyEqual(m_TemperatureThreshold, s.m_TemperatureThreshold) ||
            m_ResetWarning != s.m_ResetWarning || m_ZeroWarning != s.m_ZeroWarning ||
            m_DimensionWarning != s.m_DimensionWarning || m_SystemCompensation != s.m_SystemCompensation)
            return true;
        if (m_Spring != s.m_Spring)
            return true;
        if (m_Spring)
            for (size_t i = 0; i < 4; ++i)
                if (!NearlyEqual(m_SpringCoefficients[i], s.m_SpringCoefficients[i]))
                    return true;
        if (m_OutputColumns.size() != s.m_OutputColumns.size())
            return true;
        // Columns are compared in order and by the token that Write emits, so the same columns in
        // another order count as a change. The size test above keeps the index valid for both
        // lists.
        for (size_t i = 0; i < m_OutputColumns.size(); ++i)
            if (m_OutputColumns[i].GetToken() != s.m_OutputColumns[i].GetToken())
                return true;
        return m_ImageStrainOverlay != s.m_ImageStrainOverlay ||
               m_ImageStrainOverlayValue != s.m_ImageStrainOverlayValue;
    }
    if (collectionType == kMicroCompressionCollectionType) {
        // Values without effect are skipped: the thickness unless the beam is rectangular, the
        // hold limit and gain unless hold control is on, and the threshold unless warnings are on.
        // The flags themselves are compared, so testing this side's flag is enough.
        return m_BeamShape != s.m_BeamShape || !NearlyEqual(m_BeamLength, s.m_BeamLength) ||
               !NearlyEqual(m_BeamWidth, s.m_BeamWidth) ||
               (m_BeamShape == 0 && !NearlyEqual(m_BeamThickness, s.m_BeamThickness)) ||
               !NearlyEqual(m_BeamModulus, s.m_BeamModulus) || m_ZoomIndex != s.m_ZoomIndex ||
               m_HoldPhaseControl != s.m_HoldPhaseControl ||
               (m_HoldPhaseControl && (!NearlyEqual(m_HoldPhaseLimit, s.m_HoldPhaseLimit) ||
                                       !NearlyEqual(m_HoldPhaseGain, s.m_HoldPhaseGain))) ||
               m_TemperatureWarnings != s.m_TemperatureWarnings ||
               (m_TemperatureWarnings && !NearlyEqual(m_TemperatureThreshold, s.m_TemperatureThreshold)) ||
               m_TrackingHalfAxes[0] != s.m_TrackingHalfAxes[0] ||
               m_TrackingHalfAxes[1] != s.m_TrackingHalfAxes[1] ||
               m_TrackingSearch[0] != s.m_TrackingSearch[0] || m_TrackingSearch[1] != s.m_TrackingSearch[1] ||
               m_AutoOpticsCentering != s.m_AutoOpticsCentering || m_GridOverlay != s.m_GridOverlay ||
               m_GridValue != s.m_GridValue || m_DisableHeaterErrors != s.m_DisableHeaterErrors ||
               m_CamerasUsed != s.m_CamerasUsed || m_ImageStrainOverlay != s.m_ImageStrainOverlay ||
               m_ImageStrainOverlayValue != s.m_ImageStrainOverlayValue ||
               !NearlyEqual(m_TemperatureSetPoint, s.m_TemperatureSetPoint);
    }
    return false;
}

} // namespace orbisk
