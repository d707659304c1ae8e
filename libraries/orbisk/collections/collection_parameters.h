/*
 * Holds the settings of one collection as public members with their defaults, together with the
 * means to read, write and compare them. An object starts with the defaults, ReadKey overwrites
 * those whose keys occur, and code may also set members directly. Write and IsChanged take the
 * collection type and axis count from the caller, as neither is stored here. Nothing checks a
 * member when it is assigned, so readers such as GetZoom and Write handle out-of-range values
 * themselves.
 */
#pragma once

#include "collections/output_column.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace orbisk {

// Forward declarations are enough, since both types appear here only as a pointer or a reference.
class ReadReport;
class SectionLine;

// Soft limits of one machine axis.
struct RangeLimits
{
    // The order of these members matters: the struct is also filled from a braced list, such as
    // {true, 10, 20, true, -5, 5, false}.
    bool positionOn = false;
    int32_t positionMin = 1000;
    int32_t positionMax = 200000;
    bool forceOn = true;
    int32_t forceMin = -1;
    int32_t forceMax = -1;
    // The force limits follow the load cell's capacity and are stored as -1 -1.
    bool forceFromLoadCell = true;
};

// Time units of image names.
enum ImageNameUnit : int32_t
{
    // The numbers live only in memory; files carry the names from TimeUnitsToString.
    UnitSeconds = 0,
    UnitMinutes = 1,
    UnitWholeSeconds = 2,
    UnitMilliSeconds = 3,
    UnitDeciSeconds = 4,
};

// The parameter block of a collection (the BEGIN_CONTROLS section).
class CollectionParameters
{
public:
    // Sizes m_RangeLimits and also caps the groups that are read and the axes that are written or
    // compared.
    static constexpr size_t kAxisLimits = 6;

    CollectionParameters();

    // Handles one key with its values, then reads the next word into `token`.
    // The values come from the key's own line; what cannot be read as written
    // goes to `report`. False for a key this program does not know.
    bool ReadKey(std::istream& in, const std::string& key, std::string& token, ReadReport* report = nullptr);
    // An axisCount outside 0 to kAxisLimits is clamped, not rejected.
    void Write(std::ostream& out, int32_t collectionType, int axisCount) const;
    bool IsChanged(const CollectionParameters& saved, int32_t collectionType, int axisCount) const;
    void ResetOutputColumns();
    // Does nothing when repeatAll is 1 or a repeat column is already present.
    void EnsureRepeatColumn(uint32_t repeatAll);
    double GetZoom() const;
    // Leaves m_ZoomIndex at -1 when the factor is not in the zoom table, after which GetZoom
    // returns -1.0.
    void SetZoom(double factor);

    static std::string TimeUnitsToString(int32_t code);
    static int32_t ParseTimeUnits(const std::string& text);
    static std::string BeamToString(int32_t code);
    static int32_t ParseBeam(const std::string& text);

    int32_t m_CollageCount = 10;
    double m_CollageStep = 0;
    int32_t m_CollageSize = 0;
    int32_t m_RoundTime = 0, m_Repetitions = 0, m_RoundTime2 = 0, m_Repetitions2 = 0, m_RoundTime3 = 0,
            m_Repetitions3 = 0;
    int32_t m_OffsetTime = 0;
    bool m_UseTrainingRun = false;
    int32_t m_DelayTime = 0;
    double m_CaptureFPS = 5.0;
    int32_t m_HoldTimeSec = 30;
    // An ImageNameUnit code, or -1 after a Timestamp key with an unknown unit.
    int32_t m_ImageNameUnit = UnitSeconds;
    bool m_UseTimeDirectories = false;
    std::string m_Input, m_Output;
    double m_StretchTimeSec = 0, m_StretchMoveUm = 0;
    bool m_HoldByPosition = true;
    bool m_OutputFocusMatrix = false, m_OutputLightMatrix = false, m_DetectEmbryo = false,
         m_OutputLightCollageParts = false, m_OutputFocusCollageParts = false;
    bool m_UseJoystick = true;
    uint32_t m_SamplingInterval_ms = 1000, m_ZaberUpdateIntervalMultiplier = 1,
             m_CameraCaptureIntervalMultiplier = 1;
    double m_SampleSizeX_um = 5000, m_SampleSizeY_um = 5000;
    bool m_AutoSampleSize = false, m_ReducedImageOutput = false;
    double m_PoissonRatio = 0.5;
    bool m_VerboseDataOutput = false;
    double m_MirrorRadius_mm = 10.0;
    int32_t m_ZStackCount = 10;
    double m_ZStackStep = 10.0;
    int32_t m_AvgStack = 5;
    int32_t m_NumTrueStrainSegments = 10;
    int32_t m_NumDataAveragingPoints = 1;
    bool m_SizeAdjustWithPreload = false;
    // Filled by the constructor; the order here is the order in which the columns are written.
    std::vector<OutputColumn> m_OutputColumns;
    std::array<RangeLimits, kAxisLimits> m_RangeLimits{};
    bool m_TemperatureWarnings = true;
    float m_TemperatureThreshold = 1.0f;
    bool m_ResetWarning = true, m_ZeroWarning = true;
    int32_t m_SystemCompensation = 2;
    bool m_AutoOpticsCentering = false, m_DimensionWarning = false;
    int32_t m_TrackingHalfAxes[2] = {5, 21};
    int32_t m_TrackingSearch[2] = {3, 30};
    bool m_PointTracking = true;
    // 0 is rectangular, 1 circular and -1 an unrecognised word; m_BeamThickness is read and
    // written for 0 only.
    int32_t m_BeamShape = 0;
    double m_BeamLength = 0, m_BeamWidth = 0, m_BeamThickness = 0, m_BeamModulus = 0;
    // Decides whether the coefficients and the count below are written at all.
    bool m_Spring = false;
    double m_SpringCoefficients[6] = {0.227928, -6.99e-05, 0.022426, -6.393e-05, 9.0, 230.0};
    int32_t m_SpringCount = 0;
    // A position in the zoom table, not a factor: the default 0 stands for 0.6.
    int32_t m_ZoomIndex = 0;
    double m_TemperatureSetPoint = 13.5;
    bool m_HoldPhaseControl = false;
    double m_HoldPhaseLimit = 50.0, m_HoldPhaseGain = 1.0;
    bool m_GridOverlay = false;
    int32_t m_GridValue = 100;
    bool m_DisableHeaterErrors = false;
    int32_t m_CamerasUsed = 1;
    bool m_ImageStrainOverlay = false;
    uint32_t m_ImageStrainOverlayValue = 0;

private:
    void ReadLimits(SectionLine& line, bool force);
};

} // namespace orbisk
