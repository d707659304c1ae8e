// The values a biaxial run uses, checked against their ranges before anything
// moves: a value read from a file or typed in a set that lies outside them is
// refused with its set and its value named, never changed silently.
#include "collections/collect_veltrane_biaxial.h"
#include "collections/keyword_section.h"
#include "collections/section_line.h"
#include "devices/axis_unit_code.h"
#include "devices/vt_controller.h"
#include "platform/checked_integer.h"
#include "platform/number_text.h"

#include <cmath>

namespace orbisk {

namespace {

// As the file wrote it: every digit the value holds.
std::string Value(double value)
{
    return ExactNumberText(value);
}

bool Within(double value, double low, double high)
{
    // Both ends belong to the range. Whole numbers are passed here too and become doubles, which
    // hold every 32-bit integer exactly.
    return std::isfinite(value) && value >= low && value <= high;
}

// "Set 2 (Data2): " before a problem of that set.
std::string SetPrefix(const MultiSetProtocol& protocol, int set)
{
    // Sets are counted from 0 in the code and from 1 in the message.
    return "Set " + FormatInt(set + 1) + " (" + protocol.GetSetName(set) + "): ";
}

const char* AxisName(int axis)
{
    return axis == 0 ? "X" : axis == 1 ? "Y" : "Z";
}

// The set's displacement leaves the specimen a positive size: a stretch or a
// compression beyond its whole length would drive the actuator through it.
bool KeepsSpecimen(double magnitude, int32_t units, int32_t function, double size)
{
    // This holds only for a strain given in percent. A strain given as a length falls through to
    // the sums below, since its logarithm needs a positive end size.
    if (function == FunctionStrain && units == kUnitPercent)
        return true; // exp of any strain stays positive
    // The size at the end of the stretch, in um. From 5000, -500 % gives 5000 * (1 - 5) = -20000
    // and is refused; -100 % gives exactly 0 and is refused as well. Any other unit leaves `end`
    // at `size`.
    double end = size;
    if (units == kUnitPercent)
        end = size * (1 + magnitude / 100);
    else if (units == kUnitMicrometre)
        end = size + magnitude;
    else if (units == kUnitMillimetre)
        end = size + magnitude * 1000;
    return end > 0;
}

} // namespace

// Returns the first problem found as a sentence for the operator, or an empty string if the run
// may go on. It changes nothing. The order matters: the segment count and the durations are
// checked before GetStepCount uses them to count the moves. sizeX and sizeY are what displacements
// are measured against and need not equal the specimen size in the parameters.
std::string CollectVeltraneBiaxial::CheckRunValues(double sizeX, double sizeY) const
{
    const CollectionParameters& p = m_Parameters;
    if (!Within(p.m_NumDataAveragingPoints, 1, kMaxAveragingPoints))
        return "NumDataAveragingPoints " + FormatInt(p.m_NumDataAveragingPoints) + " is outside 1 to " +
               FormatInt(kMaxAveragingPoints) + ".";
    // This number is the step factor of a strain in GetStepCount, so it also decides how many
    // moves are counted below.
    if (!Within(p.m_NumTrueStrainSegments, 1, kMaxTrueStrainSegments))
        return "NumTrueStrainSegments " + FormatInt(p.m_NumTrueStrainSegments) + " is outside 1 to " +
               FormatInt(kMaxTrueStrainSegments) + ".";
    if (!Within(p.m_ImageNameUnit, UnitSeconds, 4))
        return "The image name unit " + FormatInt(p.m_ImageNameUnit) + " is not one of 0 to 4.";
    if (!Within(p.m_SampleSizeX_um, 1, kMaxSizeUm) || !Within(p.m_SampleSizeY_um, 1, kMaxSizeUm))
        return "The specimen size " + Value(p.m_SampleSizeX_um) + " x " + Value(p.m_SampleSizeY_um) +
               " um is outside 1 to " + Value(kMaxSizeUm) + " um.";
    const MultiSetProtocol& protocol = m_Protocol;
    if (protocol.GetSetCount() < 1)
        return "The protocol has no set.";
    if (!Within(protocol.m_RepeatAll, 1, kMaxRepeatAll))
        return "RepeatAll " + FormatInt(protocol.m_RepeatAll) + " is outside 1 to " +
               FormatInt(kMaxRepeatAll) + ".";

    // Without a controller two axes are assumed, so a template can be checked with no device
    // present. Three is the upper limit because `sizes` has three elements.
    const vtController* controller = GetController();
    const int axes = std::min(controller ? controller->GetAxisCount() : 2, 3);
    const double sizes[3] = {sizeX, sizeY, 0.0};
    int64_t moves = 0;
    for (int s = 0; s < protocol.GetSetCount(); ++s) {
        const ProtocolSet& set = *protocol.GetSet(s);
        const std::string at = SetPrefix(protocol, s);
        if (!Within(set.repetitions, 1, kMaxRepetitions))
            return at + "the repetitions " + FormatInt(set.repetitions) + " are outside 1 to " +
                   FormatInt(kMaxRepetitions) + ".";
        // Each duration is paired with the words that name it in the refusal. 0 is allowed and
        // means that the phase is left out, as GetStepCount then gives no step.
        const std::pair<const char*, double> durations[] = {{"stretch duration", set.stretchDuration},
                                                            {"recovery duration", set.recoveryDuration},
                                                            {"hold time", set.holdTime},
                                                            {"rest time", set.restTime}};
        for (const auto& [name, seconds] : durations) {
            if (!Within(seconds, 0, kMaxPhaseSeconds))
                return at + "the " + name + " " + Value(seconds) + " s is outside 0 to " +
                       Value(kMaxPhaseSeconds) + " s.";
        }
        // Either sign is enough to refuse: a rate whose text is Unknown or a negative index.
        if (protocol.GetDataFrequencyText(s) == "Unknown" || set.dataFrequencyIndex < 0)
            return at + "the data frequency is not one of the rates offered.";
        if (protocol.GetImageFrequencyText(s) == "Unknown" || set.imageFrequencyIndex < 0)
            return at + "the image frequency is not one of the rates offered.";
        for (int a = 0; a < axes; ++a) {
            const std::string axis = std::string(AxisName(a)) + " ";
            // These are codes, and the range checks rely on the first and last constant of each
            // group being its lowest and highest value. A new code outside those ends is refused
            // until the range is widened.
            if (!Within(set.mode[a], ModeDisp, ModeForceFromImage) ||
                !Within(set.function[a], FunctionRamp, FunctionSinusoid) || !IsAxisUnitCode(set.units[a]) ||
                !Within(set.preloadType[a], PreloadNone, PreloadEvery))
                return at + "the " + axis +
                       "mode, waveform, units or preload type is not one this program knows.";
            if (!Within(set.magnitude[a], -kMaxMagnitude, kMaxMagnitude))
                return at + "the " + axis + "magnitude " + Value(set.magnitude[a]) + " is outside -" +
                       Value(kMaxMagnitude) + " to " + Value(kMaxMagnitude) + ".";
            if (!Within(set.preloadMagnitude[a], -kMaxMagnitude, kMaxMagnitude))
                return at + "the " + axis + "preload " + Value(set.preloadMagnitude[a]) + " is outside -" +
                       Value(kMaxMagnitude) + " to " + Value(kMaxMagnitude) + ".";
            // The direction of the axis is applied just as GenerateSetCycle does it, so the size
            // is checked for the way the axis will really move. The refusal quotes the magnitude
            // as it was entered, without that sign.
            const double signedMagnitude = set.magnitude[a] * GetAxisDirection(a);
            if (set.mode[a] == ModeDisp && a < 2 &&
                !KeepsSpecimen(signedMagnitude, set.units[a], set.function[a], sizes[a]))
                return at + "the " + axis + "magnitude " + Value(set.magnitude[a]) + " " +
                       std::string(AxisUnitText(set.units[a])) + " goes beyond the specimen (" +
                       Value(sizes[a]) + " um).";
        }
        // A move table holds every step of every cycle at once (the durations are checked above).
        const auto ms = [](double seconds) { return CheckedInteger<int64_t>(seconds * 1000).value_or(0); };
        // The added 1 leaves room for a preload in every cycle, so the count may be higher than
        // the table built later. A ramp of 10 s out and 10 s back without hold or rest counts 1 +
        // 0 + 1 + 0 + 1 = 3 moves.
        const int64_t perCycle =
            GetStepCount(set.function[0], set.function[1], ms(set.stretchDuration), PhaseStretch) +
            GetStepCount(set.function[0], set.function[1], ms(set.holdTime), PhaseHold) +
            GetStepCount(set.function[0], set.function[1], ms(set.recoveryDuration), PhaseRecover) +
            GetStepCount(set.function[0], set.function[1], ms(set.restTime), PhaseRest) + 1;
        // Calculated in 64 bits: a large number of repetitions times the steps of a cycle could
        // exceed 32 bits.
        moves += perCycle * set.repetitions;
    }
    // The limit applies only where the steps are held in a move table. Without a controller the
    // stricter case is assumed and the limit applies.
    const bool ownProgram = controller && controller->RunsDownloadedProgram();
    if (!ownProgram && moves > kMaxMoveTableSteps)
        return "The protocol needs " + FormatInt(moves) + " moves; this controller holds at most " +
               FormatInt(kMaxMoveTableSteps) + " per test.";
    return {};
}

} // namespace orbisk
