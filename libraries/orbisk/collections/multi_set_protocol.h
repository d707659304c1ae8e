#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace orbisk {

class ReadReport;

enum ControlMode : int32_t
{
    ModeDisp = 0,
    ModeForce = 1,
    ModeDispFromImage = 2,
    ModeForceFromImage = 3,
};

enum WaveformFunction : int32_t
{
    FunctionRamp = 0,
    FunctionStrain = 1,
    FunctionCustom = 2,
    FunctionStep = 3,
    FunctionSinusoid = 4,
};

enum PreloadType : int32_t
{
    PreloadNone = 0,
    PreloadFirst = 1,
    PreloadEvery = 2,
};

// Phases of a cycle.
enum TestPhase : int32_t
{
    PhasePreload = 0,
    PhaseStretch = 1,
    PhaseHold = 2,
    PhaseRecover = 3,
    PhaseRest = 4,
    PhaseEnd = 5,
};

// Collection types that write a protocol.
constexpr int32_t kBiaxialCollectionType = 16;
constexpr int32_t kMicroCompressionCollectionType = 17;

// One set of the protocol: per axis (X, Y, Z) how it is driven, and the timing.
struct ProtocolSet
{
    int32_t mode[3] = {ModeDisp, ModeDisp, ModeDisp};
    int32_t function[3] = {FunctionRamp, FunctionRamp, FunctionRamp};
    int32_t units[3] = {0, 0, 0}; // AxisUnitCode
    int32_t axis = 0;
    double magnitude[3] = {10.0, 0.0, 0.0};
    int32_t preloadType[3] = {PreloadNone, PreloadNone, PreloadNone};
    double preloadMagnitude[3] = {0.0, 0.0, 0.0};
    double stretchDuration = 10.0;
    double recoveryDuration = 10.0;
    double holdTime = 0.0;
    double restTime = 0.0;
    int32_t repetitions = 1;
    int32_t dataFrequencyIndex = 11; // 1 Hz
    int32_t imageFrequencyIndex = 4; // 1 Hz
    std::string name = "Data1";
    double tolerance = 5.0;
    bool tolCorOver = false;
    bool sendCom = false;
    std::string sendComText;
};

// The test protocol: sets run in order, the whole list `m_RepeatAll` times.
class MultiSetProtocol
{
public:
    static constexpr size_t kMaxSendComText = 79;

    // --- set list
    int GetSetCount() const { return static_cast<int>(m_Sets.size()); }
    ProtocolSet* GetSet(int index);
    const ProtocolSet* GetSet(int index) const;
    void CopySet(ProtocolSet& out, int index) const;
    void InsertSet(int index, const ProtocolSet& set);
    void ReplaceSet(int index, const ProtocolSet& set);
    void DeleteSet(int index);
    bool IsSetChanged(int index, const ProtocolSet& set, int axisCount) const;
    int ClearYAxis();
    int DisableImageCapture();
    bool HasImageCapture() const;

    // --- per-set accessors (axis 0 X, 1 Y, 2 Z)
    int32_t GetMode(int set, int axis) const;
    int32_t GetFunction(int set, int axis) const;
    int32_t GetUnits(int set, int axis) const;
    int32_t GetPreloadType(int set, int axis) const;
    double GetMagnitude(int set, int axis) const;
    double GetPreloadMagnitude(int set, int axis) const;
    double GetScaledMagnitude(int set, int axis) const;
    int32_t GetSetAxis(int set) const;
    double GetStretchDuration(int set) const;
    double GetRecoveryDuration(int set) const;
    double GetHoldTime(int set) const;
    double GetRestTime(int set) const;
    double GetTolerance(int set) const;
    int32_t GetRepetitions(int set) const;
    int32_t GetDataFrequencyIndex(int set) const;
    int32_t GetImageFrequencyIndex(int set) const;
    std::string GetDataFrequencyText(int set) const;
    std::string GetImageFrequencyText(int set) const;
    std::string GetSetName(int set) const;
    bool GetTolCorOver(int set) const;
    bool GetSendCom(int set) const;
    std::string GetSendComCommand(int set) const;

    // --- names and codes
    static std::string ModeToString(int32_t code);
    static std::string FunctionToString(int32_t code);
    static std::string UnitsToString(int32_t code);
    static std::string PreloadTypeToString(int32_t code);
    static std::string PhaseToString(int32_t code);
    static std::string AxisToString(int32_t code);
    static std::string DataFrequencyToString(int32_t index);
    static std::string ImageFrequencyToString(int32_t index);
    static double UnitScaleFactor(int32_t units);
    static int32_t ParseUnits(const std::string& text);

    // --- display texts
    std::string GetMagnitudeText(int set, int axis) const;
    std::string GetPreloadText(int set, int axis, double divisor) const;

    // --- timing (seconds)
    double GetCycleDuration(int set) const;
    double GetPreloadTime(int set, int repetition) const;
    double GetSetPreloadTime(int set) const;
    double GetSetDuration(int set) const;
    double GetPassDuration() const;
    double GetTotalDuration() const;
    double GetRemainingPassTime(int set, int repetition) const;
    double GetRemainingTestTime(int set, int repetition, unsigned pass) const;
    double GetPhaseStartTime(int set, int cycle, int phase) const;
    double GetPhaseEndTime(int set, int cycle, int phase) const;
    double GetLongestCycleDuration() const;
    double GetMaxImageFrequency() const;

    // --- motion and image-control queries
    static double ToMicrometres(double magnitude, int32_t units, double size);
    double GetSetSpeed(int set, int axis, double size) const;
    double GetMaxSpeed(int axis, double size) const;
    // The Z magnitude of a set in the micro-compression test's own units:
    // micrometres for a displacement (% of `size`, um or mm), micronewtons for
    // a force (uN, mN or N); NaN for any other unit, which that test cannot run.
    double GetZMagnitudeAbsolute(int set, double size) const;
    // Cruise speed of a symmetric trapezoidal move over `distance` in `durationMs`
    // at `acceleration`; -1 (status -1) when impossible or without acceleration.
    static double SolveCruiseSpeed(int64_t durationMs, int64_t distance, double acceleration,
                                   int* status = nullptr);
    // Infinite for a distance or duration no integer holds.
    static double GetRequiredSpeed(double acceleration, double distance, bool skipFirst, bool skipSecond,
                                   double firstDuration, double secondDuration);
    bool IsDispFromImage(int set, int axis) const;
    bool UsesDispFromImage(int axis) const;
    bool IsDispFromImagePreload(int set, int axis) const;
    bool UsesDispFromImagePreload(int axis) const;
    bool UsesDispFromImageOnAnyAxis(int axisCount) const;

    // --- text form (BEGIN_MULTISET body)
    // A row is one line with a value for each column of the header: a line
    // with more or fewer values, or a value that is not of its column, is an
    // error in `report` naming the line; a value read otherwise than written is
    // a notice there.
    void ReadHeader(std::istream& in, std::string& token, ReadReport* report = nullptr);
    void ReadSetRow(std::istream& in, std::string& token, ReadReport* report = nullptr);
    // Refuses (false, nothing written) a protocol whose names or SendCOM texts
    // would not read back.
    bool Write(std::ostream& out, int32_t collectionType, int axisCount);
    void BuildColumns(int32_t collectionType, int axisCount);
    static bool IsValidSetName(const std::string& name);
    static bool IsValidSendComText(const std::string& text);

    static int32_t ParseKeyword(const std::string& key);
    static std::string KeywordToString(int32_t code);
    static int32_t ParseMode(const std::string& text);
    static int32_t ParseFunction(const std::string& text);
    static int32_t ParsePreloadType(const std::string& text);
    static int32_t ParseAxis(const std::string& text);
    static int32_t ParseDataFrequency(const std::string& text);
    static int32_t ParseImageFrequency(const std::string& text);

    // The collection type whose axes the columns read name: Z alone for a
    // micro-compression test, X or Y for a biaxial one; -1 when they name none.
    int32_t ColumnsCollectionType() const;

    std::vector<ProtocolSet> m_Sets;
    std::vector<int32_t> m_Columns;
    uint32_t m_RepeatAll = 1;

private:
    bool Valid(int set) const { return set >= 0 && set < GetSetCount(); }
    static bool ValidAxis(int axis) { return axis >= 0 && axis < 3; }
};

// Near-equal as the set and parameter comparisons define it: in single
// precision, |x - y| <= 1e-6 * max(|x|, |y|).
bool NearlyEqual(double x, double y);

// The factor that turns a magnitude entered in the named unit into um or mN:
// UnitScaleFactor of the parsed name, so 1 for an empty or unknown name.
double UnitTextScaleFactor(const std::string& unitName);

} // namespace orbisk
