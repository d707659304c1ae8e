#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Which machine kind the parts of a template or test file are made for, and
// which of them a test of a kind uses. A part made for the other kind refuses
// the run: read on, a micro-compression set's Z ramp would run as a planar
// stretch, and a planar machine's stretch tables, data columns and charts
// would be dropped from a micro-compression test without a word. A part that
// no run of the kind uses is told before the run.
namespace orbisk {

class ChartSettings;
class MultiSetProtocol;
struct OutputColumn;

// A file whose parts are made for both kinds; no machine runs it.
constexpr int32_t kMixedMachineKinds = -2;

// The collection type a part is made for; -1 when a test of either kind may hold it.
// Stretch instruction tables (BEGIN_MULTICYCLE, ...) stretch the planar axes.
int32_t MachineKindOfStretchTable(size_t rows);
// Data columns of a machine axis ("0XForce_mN"): the micro-compression
// test's data table has columns of its own.
int32_t MachineKindOfOutputColumns(const std::vector<OutputColumn>& columns);
// A series named for the planar second axis ("Y"): a micro-compression test
// plots its compression and shear axes, Z and X.
int32_t MachineKindOfChart(const ChartSettings& chart);
// The kind of a file so far (`kind`) with one more part's.
int32_t CombineMachineKinds(int32_t kind, int32_t part);

// "a planar biaxial tester", "a micro-compression tester".
std::string MachineKindName(int32_t collectionType);
// The refusal of a part ("the sets were") made for `written` on a machine of
// `collectionType`; empty when it fits.
std::string OtherMachineKindRefusal(const std::string& part, int32_t written, int32_t collectionType);
// "not used by a micro-compression test; ignored".
std::string NotUsedByText(int32_t collectionType);

// Whether a test of the kind uses a key of BEGIN_CONTROLS: its run, its
// program's windows or its own file (a key the kind writes itself is never
// told as ignored).
bool UsesControlKey(int32_t collectionType, const std::string& key);
// The protocol's values that a test of the kind reads and does not use (a
// repeat of the whole list, a preload, a SendCOM text, columns of the other
// kind's sets), each as a finding.
std::vector<std::string> UnusedProtocolValues(int32_t collectionType, const MultiSetProtocol& protocol);

} // namespace orbisk
