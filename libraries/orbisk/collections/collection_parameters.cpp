#include "collections/collection_parameters.h"

#include "collections/keyword_section.h"
#include "collections/multi_set_protocol.h"
#include "platform/message_log.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

namespace orbisk {

namespace {

using P = CollectionParameters;

template <typename T> struct Field
{
    const char* key;
    T P::*member;
};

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

constexpr Field<bool> kFlagValueKeys[] = {
    {"ResetWarning", &P::m_ResetWarning},
    {"ZeroWarning", &P::m_ZeroWarning},
    {"DimensionWarning", &P::m_DimensionWarning},
};

constexpr double kZoomFactors[] = {0.6f, 0.7f, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0, 3.5, 4.0,
                                   4.5,  5.0,  5.5, 6.0,  6.5, 7.0,  10,  20,   30,  40,   50,  60};

template <typename T> const Field<T>* Find(const std::string& key, const Field<T>* begin, const Field<T>* end)
{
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
    ResetOutputColumns();
}

void CollectionParameters::ResetOutputColumns()
{
    m_OutputColumns = {OutputColumn::MakeColumn(ColumnRepeat), OutputColumn::MakeColumn(ColumnCycle),
                       OutputColumn::MakeColumn(ColumnTime_S)};
}

void CollectionParameters::EnsureRepeatColumn(uint32_t repeatAll)
{
    if (repeatAll == 1)
        return;
    for (const OutputColumn& column : m_OutputColumns)
        if (column.code == ColumnRepeat)
            return;
    const auto at = m_OutputColumns.empty() ? m_OutputColumns.end() : m_OutputColumns.begin() + 1;
    m_OutputColumns.insert(at, OutputColumn::MakeColumn(ColumnRepeat));
}

double CollectionParameters::GetZoom() const
{
    if (m_ZoomIndex < 0 || static_cast<size_t>(m_ZoomIndex) >= std::size(kZoomFactors))
        return -1.0;
    return kZoomFactors[m_ZoomIndex];
}

void CollectionParameters::SetZoom(double factor)
{
    const double wanted = std::floor(factor * 100 + 0.5);
    m_ZoomIndex = -1;
    for (size_t i = 0; i < std::size(kZoomFactors); ++i)
        if (std::round(kZoomFactors[i] * 100) == wanted)
            m_ZoomIndex = static_cast<int32_t>(i);
}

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
    for (int32_t code : {UnitSeconds, UnitMinutes, UnitMilliSeconds, UnitDeciSeconds})
        if (text == TimeUnitsToString(code))
            return code;
    return -1;
}

std::string CollectionParameters::BeamToString(int32_t code)
{
    return code == 0 ? "Rectangular" : code == 1 ? "Circular" : "InvalidBeam";
}

int32_t CollectionParameters::ParseBeam(const std::string& text)
{
    return text == "Rectangular" ? 0 : text == "Circular" ? 1 : -1;
}

void CollectionParameters::ReadLimits(std::istream& in, bool force)
{
    const int count = ReadIntWord(in);
    // A count beyond the file's words ends with the file, not after `count` failed reads.
    for (int i = 0; i < count && !in.fail(); ++i) {
        const bool on = ReadFlagWord(in);
        const int minimum = ReadIntWord(in);
        const int maximum = ReadIntWord(in);
        if (static_cast<size_t>(i) >= kAxisLimits)
            continue;
        RangeLimits& limits = m_RangeLimits[static_cast<size_t>(i)];
        if (force) {
            limits.forceOn = on, limits.forceMin = minimum, limits.forceMax = maximum;
        } else {
            limits.positionOn = on, limits.positionMin = minimum, limits.positionMax = maximum;
        }
    }
    if (count > static_cast<int>(kAxisLimits))
        MessageLog::GetInstance()->Printf("%s: %d axes given, the values beyond axis %zu are ignored\n",
                                          force ? "RangeForceLimits" : "RangePosLimits", count, kAxisLimits);
}

void CollectionParameters::ReadKey(std::istream& in, const std::string& key, std::string& token)
{
    if (const auto* f = Find(key, std::begin(kIntKeys), std::end(kIntKeys))) {
        this->*(f->member) = ReadIntWord(in);
    } else if (const auto* d = Find(key, std::begin(kDoubleKeys), std::end(kDoubleKeys))) {
        this->*(d->member) = ReadDoubleWord(in);
    } else if (const auto* u = Find(key, std::begin(kUnsignedKeys), std::end(kUnsignedKeys))) {
        this->*(u->member) = TokenUnsigned(ReadWord(in));
    } else if (const auto* s = Find(key, std::begin(kSetFlagKeys), std::end(kSetFlagKeys))) {
        this->*(s->member) = true;
    } else if (const auto* v = Find(key, std::begin(kFlagValueKeys), std::end(kFlagValueKeys))) {
        this->*(v->member) = ReadFlagWord(in);
    } else if (key == "Collage") {
        m_CollageCount = ReadIntWord(in);
        m_CollageStep = ReadDoubleWord(in);
        m_CollageSize = ReadIntWord(in);
    } else if (key == "ZStack") {
        m_ZStackCount = ReadIntWord(in);
        m_ZStackStep = ReadDoubleWord(in);
    } else if (key == "Timestamp") {
        m_ImageNameUnit = ParseTimeUnits(ReadWord(in));
    } else if (key == "Input") {
        m_Input = ReadWord(in);
    } else if (key == "Output") {
        m_Output = ReadWord(in);
    } else if (key == "UseConsole") {
        m_UseJoystick = false;
    } else if (key == "SoftLimits") {
        for (size_t axis = 0; axis < 2; ++axis) {
            m_RangeLimits[axis].positionMin = ReadIntWord(in);
            m_RangeLimits[axis].positionMax = ReadIntWord(in);
            m_RangeLimits[axis].positionOn = true;
        }
    } else if (key == "SoftForceLimits" || key == "SoftForceLimits2") {
        const bool withWords = key == "SoftForceLimits";
        for (size_t axis = 0; axis < 2; ++axis) {
            if (withWords)
                ReadWord(in);
            m_RangeLimits[axis].forceMax = ReadIntWord(in);
            m_RangeLimits[axis].forceOn = true;
        }
        m_RangeLimits[1].forceMin = -m_RangeLimits[1].forceMax;
    } else if (key == "RangePosLimits") {
        ReadLimits(in, false);
    } else if (key == "RangeForceLimits") {
        ReadLimits(in, true);
    } else if (key == "TemperatureWarnings") {
        m_TemperatureWarnings = ReadFlagWord(in);
        m_TemperatureThreshold = static_cast<float>(ReadDoubleWord(in));
    } else if (key == "UseSystemCompensation") {
        m_SystemCompensation = 1;
    } else if (key == "HoldMode") {
        m_HoldByPosition = ReadWord(in) != "Stress";
    } else if (key == "OutputColumns") {
        m_OutputColumns.clear();
        for (const std::string& word : RestOfLineWords(in))
            m_OutputColumns.push_back(OutputColumn::FromToken(word));
    } else if (key == "Beam") {
        m_BeamShape = ParseBeam(ReadWord(in));
        m_BeamLength = ReadDoubleWord(in);
        m_BeamWidth = ReadDoubleWord(in);
        if (m_BeamShape == 0)
            m_BeamThickness = ReadDoubleWord(in);
        m_BeamModulus = ReadDoubleWord(in);
    } else if (key == "Spring") {
        m_Spring = true;
        for (double& coefficient : m_SpringCoefficients)
            coefficient = ReadDoubleWord(in);
        m_SpringCount = ReadIntWord(in);
    } else if (key == "Zoom") {
        SetZoom(ReadDoubleWord(in));
    } else if (key == "HoldPhaseControl") {
        m_HoldPhaseControl = ReadFlagWord(in);
        m_HoldPhaseLimit = ReadDoubleWord(in);
        m_HoldPhaseGain = ReadDoubleWord(in);
    } else if (key == "TrackingControl") {
        m_TrackingHalfAxes[0] = ReadIntWord(in);
        m_TrackingHalfAxes[1] = ReadIntWord(in);
        m_TrackingSearch[0] = ReadIntWord(in);
        m_TrackingSearch[1] = ReadIntWord(in);
    } else if (key == "GridOverlay") {
        m_GridOverlay = true;
        m_GridValue = ReadIntWord(in);
    } else if (key == "ImageStrainOverlay") {
        m_ImageStrainOverlay = true;
        m_ImageStrainOverlayValue = TokenUnsigned(ReadWord(in));
    } else {
        MessageLog::GetInstance()->Write("Unknown Control Parameter Name in Data File\n");
        MessageLog::GetInstance()->Write("\n");
    }
    NextToken(in, token);
}

void CollectionParameters::Write(std::ostream& out, int32_t collectionType, int axisCount) const
{
    const auto limitCount = static_cast<size_t>(std::clamp(axisCount, 0, static_cast<int>(kAxisLimits)));
    if (collectionType == kBiaxialCollectionType) {
        out << "Timestamp\t" << TimeUnitsToString(m_ImageNameUnit) << '\n';
        out << "SampleSizeX_um\t" << NumberText(m_SampleSizeX_um) << '\n';
        out << "SampleSizeY_um\t" << NumberText(m_SampleSizeY_um) << '\n';
        out << "NumTrueStrainSegments\t" << m_NumTrueStrainSegments << '\n';
        out << "NumDataAveragingPoints\t" << m_NumDataAveragingPoints << '\n';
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
        if (m_BeamShape == 0)
            out << NumberText(m_BeamThickness) << ' ';
        out << NumberText(m_BeamModulus) << '\n';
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
        const auto count = static_cast<size_t>(std::clamp(axisCount, 0, static_cast<int>(kAxisLimits)));
        for (size_t i = 0; i < count; ++i) {
            const RangeLimits& a = m_RangeLimits[i];
            const RangeLimits& b = s.m_RangeLimits[i];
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
        for (size_t i = 0; i < m_OutputColumns.size(); ++i)
            if (m_OutputColumns[i].GetToken() != s.m_OutputColumns[i].GetToken())
                return true;
        return m_ImageStrainOverlay != s.m_ImageStrainOverlay ||
               m_ImageStrainOverlayValue != s.m_ImageStrainOverlayValue;
    }
    if (collectionType == kMicroCompressionCollectionType) {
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
