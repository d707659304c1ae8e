/*
 * Judges the parts of a template or test file one at a time, folds the verdicts into one kind for
 * the file, and words the refusals and findings shown to the user. Each judging function answers
 * with the biaxial collection type or -1, so a part found here can point to a planar machine but
 * not to a micro-compression one. The lists of control keys are a separate check that looks at
 * names and not at values.
 */
#include "collections/machine_fit.h"

#include "collections/chart_settings.h"
#include "collections/multi_set_protocol.h"
#include "collections/output_column.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cctype>

namespace orbisk {

namespace {

// The keys of BEGIN_CONTROLS each kind's run, windows or own file use.
constexpr const char* kBiaxialKeys[] = {"Timestamp",
                                        "SampleSizeX_um",
                                        "SampleSizeY_um",
                                        "NumTrueStrainSegments",
                                        "NumDataAveragingPoints",
                                        "SizeAdjustWithPreload",
                                        "RangePosLimits",
                                        "RangeForceLimits",
                                        "SoftLimits",
                                        "SoftForceLimits",
                                        "SoftForceLimits2",
                                        "TemperatureWarnings",
                                        "ResetWarning",
                                        "ZeroWarning",
                                        "DimensionWarning",
                                        "SystemCompensation",
                                        "UseSystemCompensation",
                                        "Spring",
                                        "OutputColumns",
                                        "ImageStrainOverlay"};
constexpr const char* kMicroKeys[] = {"Beam",
                                      "Zoom",
                                      "HoldPhaseControl",
                                      "TemperatureWarnings",
                                      "TrackingControl",
                                      "AutoOpticsCentering",
                                      "GridOverlay",
                                      "DisableHeaterErrors",
                                      "CamerasUsed",
                                      "ImageStrainOverlay",
                                      "DimensionWarning"};

template <size_t N> bool Holds(const char* const (&keys)[N], const std::string& key)
{
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* known) { return key == known; });
}

std::string SetName(const MultiSetProtocol& protocol, int set)
{
    // Sets are counted from 0 in the protocol and from 1 in messages, so index 0 reads as "set 1"
    // with its name in brackets.
    return "set " + FormatInt(set + 1) + " (" + protocol.GetSetName(set) + ")";
}

} // namespace

int32_t MachineKindOfStretchTable(size_t rows)
{
    return rows > 0 ? kBiaxialCollectionType : -1;
}

int32_t MachineKindOfOutputColumns(const std::vector<OutputColumn>& columns)
{
    // One axis column among the others is enough to decide; an empty list has none and fits either
    // kind.
    const bool axes = std::any_of(columns.begin(), columns.end(), [](const OutputColumn& column) {
        return OutputColumn::IsAxisColumn(column.code);
    });
    return axes ? kBiaxialCollectionType : -1;
}

int32_t MachineKindOfChart(const ChartSettings& chart)
{
    const bool planar =
        std::any_of(chart.m_Series.begin(), chart.m_Series.end(), [](const ChartSeries& series) {
            // The name must be the single letter in either case, so "y" counts and "Yield" does
            // not. The cast is needed because toupper is undefined for a negative char, which a
            // non-ASCII byte can be.
            return series.name.size() == 1 && std::toupper(static_cast<unsigned char>(series.name[0])) == 'Y';
        });
    return planar ? kBiaxialCollectionType : -1;
}

int32_t CombineMachineKinds(int32_t kind, int32_t part)
{
    // A part without a kind changes nothing. Starting at -1, a biaxial part makes the file
    // biaxial, and a micro-compression part after it makes it mixed. Mixed then stays mixed, as it
    // equals neither real kind and is not -1, so the order of the parts does not matter.
    if (part == -1 || kind == part)
        return kind;
    return kind == -1 ? part : kMixedMachineKinds;
}

std::string MachineKindName(int32_t collectionType)
{
    return collectionType == kMicroCompressionCollectionType ? "a micro-compression tester"
                                                             : "a planar biaxial tester";
}

std::string OtherMachineKindRefusal(const std::string& part, int32_t written, int32_t collectionType)
{
    // The mixed kind is negative as well and gives the empty text, so an empty result alone does
    // not show that a file is of one kind.
    if (written < 0 || written == collectionType)
        return {};
    return part + " made for " + MachineKindName(written) + " and this machine is " +
           MachineKindName(collectionType) + ": a test of another machine kind is not run here";
}

std::string NotUsedByText(int32_t collectionType)
{
    return collectionType == kMicroCompressionCollectionType ? "not used by a micro-compression test; ignored"
                                                             : "not used by a planar biaxial test; ignored";
}

bool UsesControlKey(int32_t collectionType, const std::string& key)
{
    if (collectionType == kBiaxialCollectionType)
        return Holds(kBiaxialKeys, key);
    if (collectionType == kMicroCompressionCollectionType)
        return Holds(kMicroKeys, key);
    // A collection type other than these two uses no key at all.
    return false;
}

std::vector<std::string> UnusedProtocolValues(int32_t collectionType, const MultiSetProtocol& protocol)
{
    std::vector<std::string> unused;
    const std::string notUsed = NotUsedByText(collectionType);
    if (collectionType == kBiaxialCollectionType) {
        // The protocol holds its columns as codes, so each key is parsed before the search. The
        // presence of the column is reported once, whatever its rows hold.
        for (const char* key : {"Axis", "Tolerance", "TolCorOver"}) {
            const int32_t code = MultiSetProtocol::ParseKeyword(key);
            if (std::find(protocol.m_Columns.begin(), protocol.m_Columns.end(), code) !=
                protocol.m_Columns.end())
                unused.push_back("the column " + std::string(key) + " is " + notUsed);
        }
        return unused;
    }
    // A count of 1 is the single run the test makes anyway and is passed over; 3 would be reported
    // as "RepeatAll 3".
    if (protocol.m_RepeatAll != 1)
        unused.push_back("RepeatAll " + FormatInt(protocol.m_RepeatAll) +
                         " (a micro-compression test runs its sets once) is " + notUsed);
    for (int set = 0; set < protocol.GetSetCount(); ++set) {
        // Axis index 2 alone is asked for its preload. A set with both a preload and a SendCOM
        // text yields two findings, in that order.
        if (protocol.GetPreloadType(set, 2) != PreloadNone)
            unused.push_back("the preload of " + SetName(protocol, set) +
                             " (a micro-compression test does not preload) is " + notUsed);
        if (protocol.GetSendCom(set))
            unused.push_back("the SendCOM of " + SetName(protocol, set) + " is " + notUsed);
    }
    return unused;
}

} // namespace orbisk
