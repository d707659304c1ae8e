/*
 * Holds the editable list of test sets and answers what the rest of the program asks about it:
 * field values, display texts, durations, phase times, and the speeds and distances the sets need.
 * Set and axis indexes are checked on the way in, so a bad one yields a neutral value (-1, 0,
 * false or a fixed text) rather than an access outside the list. The sums build on each other:
 * cycle and preload times make a set's duration, sets make a pass, and m_RepeatAll multiplies
 * passes into the test. Nothing is cached, so an edit shows in the next answer.
 */
#include "collections/multi_set_protocol.h"
#include "devices/axis_unit_code.h"

#include "platform/checked_integer.h"
#include "platform/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace orbisk {

namespace {

// A set stores the position in this table, not the rate, so reordering or inserting entries
// changes what existing sets mean. The rates fall here but rise in kImageFrequencies: index 4 is
// "60" for data and "1" for images, so the two indexes can't be exchanged.
constexpr std::array<const char*, 16> kDataFrequencies{
    "1000", "500", "400", "100", "60", "50", "30", "25", "15", "10", "5", "1", "0.1", "0.01", "0.001", "0"};
// Index 0 must stay the rate "0": DisableImageCapture writes that index and HasImageCapture takes
// any other as capturing.
constexpr std::array<const char*, 12> kImageFrequencies{"0",  "0.001", "0.01", "0.1", "1",  "5",
                                                        "10", "15",    "25",   "30",  "50", "60"};
// A unit's code is its position here. UnitScaleFactor and ToMicrometres switch on the same numbers
// and ParseUnits returns them, so a new unit belongs at the end.
constexpr std::array<const char*, 14> kUnitNames{"%",    "um",  "mN",  "uN",  "mm",  "N",  "psi",
                                                 "mmHg", "kPa", "MPa", "Deg", "Nmm", "Nm", "mL"};

// Shared lookup behind the code-to-text methods; N comes from the table, so the bound follows when
// a table grows.
template <size_t N>
std::string NameOf(const std::array<const char*, N>& names, int32_t code, const char* invalid)
{
    // The sign is tested before the cast, since -1, which the accessors return for a bad set or
    // axis, would otherwise become a huge unsigned index.
    return code >= 0 && static_cast<size_t>(code) < N ? names[static_cast<size_t>(code)] : invalid;
}

} // namespace

// Compares at float precision with a relative bound, so rounding through a float or a text doesn't
// count as a difference. 100000 and 100000.05 are equal (the bound is about 0.1), 100000 and
// 100001 are not. The bound shrinks with the values, so zero equals only what is zero as a float,
// and NaN equals nothing, not even itself.
bool NearlyEqual(double x, double y)
{
    const float a = static_cast<float>(x);
    const float b = static_cast<float>(y);
    return std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b));
}

// ---------------------------------------------------------------- set list

ProtocolSet* MultiSetProtocol::GetSet(int index)
{
    // The pointer leads into m_Sets itself: don't keep it across InsertSet or DeleteSet, which can
    // move the elements.
    return Valid(index) ? &m_Sets[static_cast<size_t>(index)] : nullptr;
}

const ProtocolSet* MultiSetProtocol::GetSet(int index) const
{
    return Valid(index) ? &m_Sets[static_cast<size_t>(index)] : nullptr;
}

// An index outside the list resets `out` to a default set, so the caller is never left with the
// values of an earlier copy.
void MultiSetProtocol::CopySet(ProtocolSet& out, int index) const
{
    const ProtocolSet* set = GetSet(index);
    out = set ? *set : ProtocolSet{};
}

void MultiSetProtocol::InsertSet(int index, const ProtocolSet& set)
{
    // Unlike ReplaceSet and DeleteSet, which ignore a bad index, an insert always happens: with
    // three sets, index 7 appends at 3 and index -2 inserts at the front.
    const int at = std::clamp(index, 0, GetSetCount());
    m_Sets.insert(m_Sets.begin() + at, set);
}

void MultiSetProtocol::ReplaceSet(int index, const ProtocolSet& set)
{
    if (ProtocolSet* target = GetSet(index))
        *target = set;
}

void MultiSetProtocol::DeleteSet(int index)
{
    if (Valid(index))
        m_Sets.erase(m_Sets.begin() + index);
}

// Tells whether the stored set differs from `b` in a field that matters for the axes in use.
// Codes, counts and texts are compared exactly, real numbers with NearlyEqual. A field added to
// ProtocolSet has to be added here too, or edits to it go unnoticed.
bool MultiSetProtocol::IsSetChanged(int index, const ProtocolSet& b, int axisCount) const
{
    // A set that isn't in the list counts as changed, as there is nothing `b` could match.
    const ProtocolSet* a = GetSet(index);
    if (!a)
        return true;
    // The clamp keeps the loop within three axes and compares the first one even for a count of 0.
    // Differences on axes beyond the count are ignored.
    for (int i = 0; i < std::clamp(axisCount, 1, 3); ++i) {
        if (a->mode[i] != b.mode[i] || a->function[i] != b.function[i] || a->units[i] != b.units[i] ||
            !NearlyEqual(a->magnitude[i], b.magnitude[i]) || a->preloadType[i] != b.preloadType[i] ||
            !NearlyEqual(a->preloadMagnitude[i], b.preloadMagnitude[i]))
            return true;
    }
    // These fields belong to the set as a whole, so they count whatever the axis count is.
    return !(a->axis == b.axis && NearlyEqual(a->stretchDuration, b.stretchDuration) &&
             NearlyEqual(a->recoveryDuration, b.recoveryDuration) && NearlyEqual(a->holdTime, b.holdTime) &&
             NearlyEqual(a->restTime, b.restTime) && a->repetitions == b.repetitions &&
             a->dataFrequencyIndex == b.dataFrequencyIndex &&
             a->imageFrequencyIndex == b.imageFrequencyIndex && NearlyEqual(a->tolerance, b.tolerance) &&
             a->tolCorOver == b.tolCorOver && a->sendCom == b.sendCom && a->name == b.name &&
             a->sendComText == b.sendComText);
}

// Turns the second axis of every set into a ramp of no extent without preload. The preload's
// magnitude keeps its value. The result is the number of sets, not of those that were altered.
int MultiSetProtocol::ClearYAxis()
{
    for (ProtocolSet& set : m_Sets) {
        set.mode[1] = ModeDisp;
        set.function[1] = FunctionRamp;
        set.units[1] = 1; // um
        set.magnitude[1] = 0;
        set.preloadType[1] = PreloadNone;
    }
    return GetSetCount();
}

int MultiSetProtocol::DisableImageCapture()
{
    for (ProtocolSet& set : m_Sets)
        set.imageFrequencyIndex = 0;
    // Again the number of sets, including those that captured no images before.
    return GetSetCount();
}

bool MultiSetProtocol::HasImageCapture() const
{
    return std::any_of(m_Sets.begin(), m_Sets.end(),
                       [](const ProtocolSet& s) { return s.imageFrequencyIndex != 0; });
}

// ---------------------------------------------------------------- accessors

int32_t MultiSetProtocol::GetMode(int set, int axis) const
{
    // -1 is no valid code, so it passes through the name methods as their "Invalid..." text and
    // matches no mode in IsDispFromImage.
    return Valid(set) && ValidAxis(axis) ? m_Sets[static_cast<size_t>(set)].mode[axis] : -1;
}

int32_t MultiSetProtocol::GetFunction(int set, int axis) const
{
    return Valid(set) && ValidAxis(axis) ? m_Sets[static_cast<size_t>(set)].function[axis] : -1;
}

int32_t MultiSetProtocol::GetUnits(int set, int axis) const
{
    return Valid(set) && ValidAxis(axis) ? m_Sets[static_cast<size_t>(set)].units[axis] : -1;
}

int32_t MultiSetProtocol::GetPreloadType(int set, int axis) const
{
    return Valid(set) && ValidAxis(axis) ? m_Sets[static_cast<size_t>(set)].preloadType[axis] : -1;
}

double MultiSetProtocol::GetMagnitude(int set, int axis) const
{
    // Zero for a bad index lets the sums and maxima further down run without checks of their own.
    return Valid(set) && ValidAxis(axis) ? m_Sets[static_cast<size_t>(set)].magnitude[axis] : 0.0;
}

double MultiSetProtocol::GetPreloadMagnitude(int set, int axis) const
{
    return Valid(set) && ValidAxis(axis) ? m_Sets[static_cast<size_t>(set)].preloadMagnitude[axis] : 0.0;
}

double MultiSetProtocol::GetScaledMagnitude(int set, int axis) const
{
    return GetMagnitude(set, axis) * UnitScaleFactor(GetUnits(set, axis));
}

int32_t MultiSetProtocol::GetSetAxis(int set) const
{
    return Valid(set) ? m_Sets[static_cast<size_t>(set)].axis : -1;
}

double MultiSetProtocol::GetStretchDuration(int set) const
{
    return Valid(set) ? m_Sets[static_cast<size_t>(set)].stretchDuration : 0.0;
}

double MultiSetProtocol::GetRecoveryDuration(int set) const
{
    return Valid(set) ? m_Sets[static_cast<size_t>(set)].recoveryDuration : 0.0;
}

double MultiSetProtocol::GetHoldTime(int set) const
{
    return Valid(set) ? m_Sets[static_cast<size_t>(set)].holdTime : 0.0;
}

double MultiSetProtocol::GetRestTime(int set) const
{
    return Valid(set) ? m_Sets[static_cast<size_t>(set)].restTime : 0.0;
}

double MultiSetProtocol::GetTolerance(int set) const
{
    return Valid(set) ? m_Sets[static_cast<size_t>(set)].tolerance : 0.0;
}

int32_t MultiSetProtocol::GetRepetitions(int set) const
{
    return Valid(set) ? m_Sets[static_cast<size_t>(set)].repetitions : 0;
}

int32_t MultiSetProtocol::GetDataFrequencyIndex(int set) const
{
    return Valid(set) ? m_Sets[static_cast<size_t>(set)].dataFrequencyIndex : -1;
}

int32_t MultiSetProtocol::GetImageFrequencyIndex(int set) const
{
    return Valid(set) ? m_Sets[static_cast<size_t>(set)].imageFrequencyIndex : -1;
}

// Two failures read differently: "Unknown" means there is no such set, "InvalidDataFrequency"
// means the set exists but its index is outside the table. The image text works the same way.
std::string MultiSetProtocol::GetDataFrequencyText(int set) const
{
    return Valid(set) ? DataFrequencyToString(GetDataFrequencyIndex(set)) : "Unknown";
}

std::string MultiSetProtocol::GetImageFrequencyText(int set) const
{
    return Valid(set) ? ImageFrequencyToString(GetImageFrequencyIndex(set)) : "Unknown";
}

std::string MultiSetProtocol::GetSetName(int set) const
{
    return Valid(set) ? m_Sets[static_cast<size_t>(set)].name : "Unknown";
}

bool MultiSetProtocol::GetTolCorOver(int set) const
{
    return Valid(set) && m_Sets[static_cast<size_t>(set)].tolCorOver;
}

bool MultiSetProtocol::GetSendCom(int set) const
{
    return Valid(set) && m_Sets[static_cast<size_t>(set)].sendCom;
}

std::string MultiSetProtocol::GetSendComCommand(int set) const
{
    return Valid(set) ? m_Sets[static_cast<size_t>(set)].sendComText : std::string();
}

// ---------------------------------------------------------------- names

std::string MultiSetProtocol::ModeToString(int32_t code)
{
    static constexpr std::array<const char*, 4> names{"Disp", "Force", "DispFromImage", "ForceFromImage"};
    return NameOf(names, code, "InvalidMode");
}

std::string MultiSetProtocol::FunctionToString(int32_t code)
{
    static constexpr std::array<const char*, 5> names{"Ramp", "Strain", "Custom", "Step", "Sinusoid"};
    return NameOf(names, code, "InvalidFunction");
}

std::string MultiSetProtocol::UnitsToString(int32_t code)
{
    return NameOf(kUnitNames, code, "InvalidUnits");
}

std::string MultiSetProtocol::PreloadTypeToString(int32_t code)
{
    static constexpr std::array<const char*, 3> names{"None", "First", "Every"};
    return NameOf(names, code, "InvalidPreloadType");
}

std::string MultiSetProtocol::PhaseToString(int32_t code)
{
    static constexpr std::array<const char*, 6> names{"Preload", "Compress", "Hold",
                                                      "Recover", "Rest",     "End"};
    return NameOf(names, code, "InvalidPhase");
}

std::string MultiSetProtocol::AxisToString(int32_t code)
{
    static constexpr std::array<const char*, 3> names{"1", "2", "3"};
    return NameOf(names, code, "InvalidAxis");
}

std::string MultiSetProtocol::DataFrequencyToString(int32_t index)
{
    return NameOf(kDataFrequencies, index, "InvalidDataFrequency");
}

std::string MultiSetProtocol::ImageFrequencyToString(int32_t index)
{
    return NameOf(kImageFrequencies, index, "InvalidImageFrequency");
}

// The factor depends on the code alone, by position in kUnitNames: uN goes to mN, mm to um, N to
// mN, MPa to kPa and Nm to Nmm. This differs from GetZMagnitudeAbsolute, which brings forces to
// uN, so results of the two can't be mixed.
double MultiSetProtocol::UnitScaleFactor(int32_t units)
{
    switch (units) {
    case 3:
        return 0.001;
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 12:
    case 13:
        return 1000.0;
    // Units that need no scaling land here, and so does an unknown code such as the -1 of
    // ParseUnits.
    default:
        return 1.0;
    }
}

// The inverse of UnitsToString. The match is exact, with case: "mm" gives 4, "MM" gives -1.
int32_t MultiSetProtocol::ParseUnits(const std::string& text)
{
    for (size_t i = 0; i < kUnitNames.size(); ++i)
        if (text == kUnitNames[i])
            return static_cast<int32_t>(i);
    return -1;
}

// A name that isn't in the table scales by 1, so the caller can't tell it from a unit that needs
// no scaling.
double UnitTextScaleFactor(const std::string& unitName)
{
    return MultiSetProtocol::UnitScaleFactor(MultiSetProtocol::ParseUnits(unitName));
}

// ---------------------------------------------------------------- display texts

std::string MultiSetProtocol::GetMagnitudeText(int set, int axis) const
{
    if (!Valid(set) || !ValidAxis(axis))
        return "Unknown";
    const double magnitude = GetMagnitude(set, axis);
    // Smaller magnitudes get more decimals so that they don't show as zero: 0.05 prints as 0.050,
    // 0.5 as 0.50 and 12 as 12.0. A negative magnitude is below 0.1 and takes three decimals.
    const char* format = magnitude < 0.1 ? "%s %.3f (%s)" : magnitude < 1 ? "%s %.2f (%s)" : "%s %.1f (%s)";
    return FormatC(format, FunctionToString(GetFunction(set, axis)).c_str(), magnitude,
                   UnitsToString(GetUnits(set, axis)).c_str());
}

std::string MultiSetProtocol::GetPreloadText(int set, int axis, double divisor) const
{
    if (!Valid(set) || !ValidAxis(axis))
        return "Unknown";
    const int32_t type = GetPreloadType(set, axis);
    const std::string name = PreloadTypeToString(type);
    if (type == PreloadNone)
        return name;
    // A divisor above 10 makes the number small, hence the second decimal: 250 over 100 shows as
    // 2.50. The text is cut to 63 characters.
    return FormatC(divisor > 10 ? "%.2f (%s)" : "%.1f (%s)", GetPreloadMagnitude(set, axis) / divisor,
                   name.c_str())
        .substr(0, 63);
}

// ---------------------------------------------------------------- timing

double MultiSetProtocol::GetCycleDuration(int set) const
{
    // Preloads are left out here; GetSetDuration and GetRemainingPassTime add them separately,
    // because they can differ between repetitions.
    return GetStretchDuration(set) + GetRecoveryDuration(set) + GetHoldTime(set) + GetRestTime(set);
}

// Repetitions count from 0. PreloadFirst applies to repetition 0 alone, PreloadEvery to each one.
double MultiSetProtocol::GetPreloadTime(int set, int repetition) const
{
    const auto preloads = [&](int axis) {
        const int32_t type = GetPreloadType(set, axis);
        return type == PreloadEvery || (repetition == 0 && type == PreloadFirst);
    };
    // The time is a flat 2.0 if either of the first two axes preloads; two preloading axes don't
    // add up.
    return preloads(0) || preloads(1) ? 2.0 : 0.0;
}

double MultiSetProtocol::GetSetPreloadTime(int set) const
{
    // Every repetition after the first preloads alike: no walk over the
    // repetitions, which a long test counts in millions and the chart asks for
    // with each point.
    const int repetitions = GetRepetitions(set);
    // Without this check, 0 repetitions would still count the first preload and subtract a later
    // one.
    if (repetitions <= 0)
        return 0.0;
    // Repetition 1 stands for all later ones. With 5 repetitions, PreloadFirst gives 2 + 4 * 0 = 2
    // and PreloadEvery 2 + 4 * 2 = 10.
    return GetPreloadTime(set, 0) + (repetitions - 1) * GetPreloadTime(set, 1);
}

double MultiSetProtocol::GetSetDuration(int set) const
{
    // For a cycle of 30, 5 repetitions and PreloadEvery: 150 + 10 = 160.
    return GetCycleDuration(set) * GetRepetitions(set) + GetSetPreloadTime(set);
}

double MultiSetProtocol::GetPassDuration() const
{
    double total = 0;
    for (int i = 0; i < GetSetCount(); ++i)
        total += GetSetDuration(i);
    return total;
}

double MultiSetProtocol::GetTotalDuration() const
{
    return GetPassDuration() * m_RepeatAll;
}

// Counts `repetition` as still wholly ahead, then the rest of its set and every later set.
double MultiSetProtocol::GetRemainingPassTime(int set, int repetition) const
{
    double total = 0;
    // A negative repetition counts from the first. A set outside the list has 0 repetitions, so
    // this loop adds nothing for it.
    for (int k = std::max(repetition, 0); k < GetRepetitions(set); ++k)
        total += GetPreloadTime(set, k) + GetCycleDuration(set);
    for (int j = set + 1; j < GetSetCount(); ++j)
        total += GetSetDuration(j);
    return total;
}

double MultiSetProtocol::GetRemainingTestTime(int set, int repetition, unsigned pass) const
{
    // The current pass counts from 1: in pass 1 of 3, two whole passes follow it. The subtraction
    // is unsigned, so `pass` must not exceed m_RepeatAll, or the count wraps to a huge number.
    const unsigned passesLeft = m_RepeatAll - pass;
    return GetRemainingPassTime(set, repetition) + GetPassDuration() * passesLeft;
}

// Start of a phase measured from the start of a pass, in cycle time alone: preloads are not part
// of the sum. `cycle` counts from 0 within the set. For a first set with stretch 10, hold 5,
// recovery 10 and rest 5, recovery of cycle 2 starts at 60 + 10 + 5 = 75.
double MultiSetProtocol::GetPhaseStartTime(int set, int cycle, int phase) const
{
    if (!Valid(set))
        return 0.0;
    double base = 0;
    for (int j = 0; j < set; ++j)
        base += GetCycleDuration(j) * GetRepetitions(j);
    base += GetCycleDuration(set) * cycle;
    const ProtocolSet& s = m_Sets[static_cast<size_t>(set)];
    // The cases fix the order within a cycle: stretch, hold, recover, rest. Each start adds the
    // durations of the phases before it.
    switch (phase) {
    case PhaseStretch:
        return base;
    case PhaseHold:
        return base + s.stretchDuration;
    case PhaseRecover:
        return base + s.stretchDuration + s.holdTime;
    case PhaseRest:
        return base + s.stretchDuration + s.holdTime + s.recoveryDuration;
    default:
        return base;
    }
}

double MultiSetProtocol::GetPhaseEndTime(int set, int cycle, int phase) const
{
    double duration = 0;
    switch (phase) {
    case PhaseStretch:
        duration = GetStretchDuration(set);
        break;
    case PhaseHold:
        duration = GetHoldTime(set);
        break;
    case PhaseRecover:
        duration = GetRecoveryDuration(set);
        break;
    case PhaseRest:
        duration = GetRestTime(set);
        break;
    // Another phase has no duration here, so its end equals its start, the beginning of the cycle.
    default:
        break;
    }
    return GetPhaseStartTime(set, cycle, phase) + duration;
}

double MultiSetProtocol::GetLongestCycleDuration() const
{
    double longest = 0;
    for (int i = 0; i < GetSetCount(); ++i)
        longest = std::max(longest, GetCycleDuration(i));
    return longest;
}

double MultiSetProtocol::GetMaxImageFrequency() const
{
    // An invalid frequency text counts as no images rather than failing.
    double highest = 0;
    // Compares the rates read from the texts rather than the indexes, so the result is a
    // frequency: indexes 4 and 8 stand for "1" and "25" and give 25.
    for (int i = 0; i < GetSetCount(); ++i)
        highest = std::max(highest, LeadingDouble(GetImageFrequencyText(i)));
    return highest;
}

// ---------------------------------------------------------------- motion

double MultiSetProtocol::ToMicrometres(double magnitude, int32_t units, double size)
{
    // `size` matters only for percent: 10 % of 254 is 25.4 and rounds to 25. A unit that is no
    // length, such as a force, leaves 0, which GetSetSpeed turns into a speed of 0.
    double micrometres = 0;
    switch (units) {
    case 0:
        micrometres = magnitude / 100.0 * size;
        break;
    case 1:
        micrometres = magnitude;
        break;
    case 4:
        micrometres = magnitude * 1000.0;
        break;
    default:
        break;
    }
    return std::round(micrometres);
}

// The faster of the two moves decides, as both cover the same extent: 100 um with a stretch of 10
// and a recovery of 5 gives max(10, 20) = 20. The extent is already rounded to whole micrometres,
// so a magnitude below half a micrometre counts as no motion.
double MultiSetProtocol::GetSetSpeed(int set, int axis, double size) const
{
    if (!Valid(set) || !ValidAxis(axis))
        return 0.0;
    double extent = ToMicrometres(GetMagnitude(set, axis), GetUnits(set, axis), size);
    // The factor reaches both speeds, so the 20 of a ramp becomes 32 for a sinusoid.
    if (GetFunction(set, axis) == FunctionSinusoid)
        extent *= 1.6;
    const double recovery = GetRecoveryDuration(set);
    const double stretch = GetStretchDuration(set);
    // A duration of 0 means the phase doesn't move; it gives speed 0 instead of a division by
    // zero.
    const double s1 = recovery > 0 ? extent / recovery : 0.0;
    const double s2 = stretch > 0 ? extent / stretch : 0.0;
    return std::max(s1, s2);
}

double MultiSetProtocol::GetMaxSpeed(int axis, double size) const
{
    double highest = 0;
    for (int i = 0; i < GetSetCount(); ++i)
        highest = std::max(highest, GetSetSpeed(i, axis, size));
    return highest;
}

// Gives the third axis' magnitude in um for lengths and in uN for forces; the caller has to know
// from the unit which one it got. 2 mm gives 2000, 3 mN gives 3000 and 1 N gives 1000000.
double MultiSetProtocol::GetZMagnitudeAbsolute(int set, double size) const
{
    if (!Valid(set))
        return 0.0;
    const double magnitude = GetMagnitude(set, 2);
    switch (GetUnits(set, 2)) {
    case kUnitPercent:
        return size / 100.0 * magnitude;
    case kUnitMicrometre:
    case kUnitMicronewton:
        return magnitude;
    case kUnitMillimetre:
    case kUnitMillinewton:
        return magnitude * 1000.0;
    case kUnitNewton:
        return magnitude * 1000000.0;
    default:
        // NaN marks a unit with no such conversion. Comparisons with it are false, so test with
        // isnan rather than against a limit.
        return std::numeric_limits<double>::quiet_NaN();
    }
}

// Finds the speed v of a move that accelerates at a, cruises and brakes at a, covering d in time
// t. Such a move covers d = v * t - v * v / a, a quadratic in v with two roots. `status` may be
// null; otherwise it gets 1, or -1 together with a result of -1.
double MultiSetProtocol::SolveCruiseSpeed(int64_t durationMs, int64_t distance, double acceleration,
                                          int* status)
{
    const auto fail = [&] {
        if (status)
            *status = -1;
        return -1.0;
    };
    // Written as two comparisons so that a NaN acceleration fails along with zero, which the
    // formulas divide by.
    if (!(acceleration > 0) && !(acceleration < 0))
        return fail();
    const double a = acceleration;
    const double t = static_cast<float>(static_cast<double>(durationMs) / 1000.0);
    const double d = static_cast<double>(distance);
    const double q = a * a * (a * a * t * t - 4 * a * d);
    // No real root: even speeding up for half the time and braking for the other half doesn't
    // cover the distance.
    if (q < 0)
        return fail();
    double s = std::sqrt(q);
    if (std::isnan(s))
        s = 0;
    // Both roots carry an extra factor a above and below the line, matching the a * a in q. For a
    // = 100, t = 1 and d = 9, q is 64000000 and s is 8000, so slow is 10 and fast is 90.
    const double slow = (a * a * t - s) / (2 * a);
    const double fast = (a * a * t + s) / (2 * a);
    if (status)
        *status = 1;
    // t - 2 * v / a is the time left for cruising. In the example it is 0.8 for slow and -0.8 for
    // fast, so 10 is the speed that can be driven: 10 * 1 - 100 / 100 = 9.
    return (t - 2 * slow / a > 0 && t - 2 * fast / a < 0) ? slow : fast;
}

// Gives the higher of the speeds that two moves over the same distance need, each in its own
// duration. Durations are in seconds and become the milliseconds SolveCruiseSpeed takes; the
// distance counts without its sign.
double MultiSetProtocol::GetRequiredSpeed(double acceleration, double distance, bool skipFirst,
                                          bool skipSecond, double firstDuration, double secondDuration)
{
    // A distance or duration no integer holds is one no speed covers.
    const std::optional<int64_t> d = CheckedInteger<int64_t>(std::fabs(distance));
    const std::optional<int64_t> firstMs = CheckedInteger<int64_t>(firstDuration * 1000);
    const std::optional<int64_t> secondMs = CheckedInteger<int64_t>(secondDuration * 1000);
    // A skipped move's duration is not checked and may be empty, so the skip tests below must stay
    // ahead of the dereferences.
    if (!d || (!skipFirst && !firstMs) || (!skipSecond && !secondMs))
        return std::numeric_limits<double>::infinity();
    const double first = skipFirst ? 0.0 : SolveCruiseSpeed(*firstMs, *d, acceleration);
    const double second = skipSecond ? 0.0 : SolveCruiseSpeed(*secondMs, *d, acceleration);
    return second > first ? second : first;
}

bool MultiSetProtocol::IsDispFromImage(int set, int axis) const
{
    return GetMode(set, axis) == ModeDispFromImage;
}

bool MultiSetProtocol::UsesDispFromImage(int axis) const
{
    for (int i = 0; i < GetSetCount(); ++i)
        if (IsDispFromImage(i, axis))
            return true;
    return false;
}

bool MultiSetProtocol::IsDispFromImagePreload(int set, int axis) const
{
    // The mode test also keeps out a bad set or axis: its preload type of -1 differs from
    // PreloadNone and would pass the second test alone.
    return IsDispFromImage(set, axis) && GetPreloadType(set, axis) != PreloadNone;
}

bool MultiSetProtocol::UsesDispFromImagePreload(int axis) const
{
    for (int i = 0; i < GetSetCount(); ++i)
        if (IsDispFromImagePreload(i, axis))
            return true;
    return false;
}

bool MultiSetProtocol::UsesDispFromImageOnAnyAxis(int axisCount) const
{
    // A count beyond the valid axes does no harm, as GetMode answers -1 for them; a count of 0
    // gives false.
    for (int a = 0; a < axisCount; ++a)
        if (UsesDispFromImage(a))
            return true;
    return false;
}

} // namespace orbisk
