#pragma once

#include "display/display_overlay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orbisk {

class SettingsStore;

// A corner of an outline, in image pixels.
struct OutlinePoint
{
    double x = 0;
    double y = 0;
};

// How the review views draw their overlays: structure, displacement vectors,
// polygon strain data and contours, the data graph, tracked points and grid.
// Kept in the program profile's "DisplaySettings" section under the member names.
class CImageViewSettings
{
public:
    CImageViewSettings() = default;
    // The defaults below, replaced by whatever the profile holds.
    explicit CImageViewSettings(const SettingsStore& profile) { Read(profile); }
    virtual ~CImageViewSettings() = default;

    void Read(const SettingsStore& profile);
    void Write(SettingsStore& profile) const;
    // The graph's appearance, position and range kind, from "GraphSizeX" to "GraphBorderColor".
    void WriteGraph(SettingsStore& profile) const;

    // The review view's picture scale (image pixels times zoom), and the one before.
    double m_ZoomX = 1.0;
    double m_ZoomY = 1.0;
    double m_PrevZoomX = 1.0;
    double m_PrevZoomY = 1.0;
    // What the view draws and how; none of these is kept in the profile.
    int32_t m_OverlayKind = 0; // 0 structure, 1 displacements, 2 strains
    bool m_ShowImage = true;
    int32_t m_PaletteValue = 0;
    int32_t m_BackgroundColor = 0;
    bool m_OnScreen = true; // the selection rectangle is drawn only while set
    int32_t m_EditMode = 1; // 1 points, 2 polygons, 4 lines
    bool m_ShowVertices = true;
    bool m_ShowEdges = true;
    bool m_ShowRectangle = true;
    int32_t m_RectangleColor = 4862924;
    int32_t m_SelectedVertexColor = 4862924;
    // Outlines of the templates a tracking run would use, drawn once when asked.
    bool m_ShowTemplatePreview = false;
    int32_t m_TemplatePreviewColor = 0x00FFFF;
    int32_t m_TemplatePreviewWidth = 2;
    std::vector<std::vector<OutlinePoint>> m_TemplatePreviewOutlines;

    // Structure drawing.
    int32_t m_nLineWidth = 2;
    int32_t m_nVertexRadius = 3;
    int32_t m_LineColor = 4833674;
    int32_t m_VertexColor = 4833674;
    int32_t m_NodeTextPointSize = 7;
    int32_t m_NodeTextColor = 0xFFFFFF;
    int32_t m_PolygonTextPointSize = 7;
    int32_t m_PolygonTextColor = 0xFFFFFF;
    bool m_displayNodeIDs = false;
    bool m_displayPolygonIDs = false;
    // Displacement vectors.
    double m_vectorScaleFactor = 1.0;
    int32_t m_ArrowLineColour = 0xFFFFFF;
    int32_t m_ArrowHeadColour = 0x00FFFF;
    int32_t m_vectorLineThickness = 2;
    int32_t m_vectorArrowRadius = 4;
    bool m_displacementShowGrid = false;
    bool m_displacementAsFlow = false;
    bool m_displacementShowPath = false;
    // Polygon strain data and contours.
    double m_polyDataScaleFactor = 1.0;
    int32_t m_polyDataTextColor = 0xFFFFFF;
    int32_t m_polyDataTextPointSize = 10;
    int32_t m_polyDataLineColor = 0xFFFFFF;
    int32_t m_polyDataLineWidth = 1;
    bool m_polyDataShowGrid = false;
    bool m_polyDataShowText = false;
    int32_t m_polyDataTextType = 0;
    bool m_polyDataUseNeighAvg = true;
    bool m_polyDataShowCircles = true;
    bool m_polyDataShowContour = true;
    double m_ContourValMin = 1.0;
    double m_ContourValMax = 2.0;
    double m_ContourWavelengthMin = 590;
    double m_ContourWavelengthMax = 656;
    bool m_ContourUseNumIncrements = false;
    int32_t m_ContourNumIncrements = 10;
    bool m_ContourAutoMinMax = true;
    bool m_ContourUseFixedColors = false;
    // Rates of the points (their extra values), drawn per point: 0 quadrilateral,
    // 1 axis cross, 2 principal cross, 3 vector. Nothing sets them from the profile.
    bool m_ShowPointRates = false;
    int32_t m_PointRateType = 2;
    int32_t m_PointRateIndices[4] = {0, 1, 2, 3}; // the extra values of a quadrilateral's two half-sides
    int32_t m_PointRateLineColor = 0xFFFFFF;
    int32_t m_PointRateLineWidth = 1; // of the quadrilateral; the other kinds draw 5 wide
    // Data graph over the image.
    int32_t m_showGraphOveralay = 0;
    int32_t m_GraphSizeX = 400;
    int32_t m_GraphSizeY = 100;
    int32_t m_GraphLocX = 400;
    int32_t m_GraphLocY = 400;
    int32_t m_GraphDataColor1 = 13408074;
    int32_t m_GraphWidth2 = 2;
    int32_t m_GraphDataColor2 = 4862924;
    int32_t m_GraphWidth1 = 2;
    bool m_GraphSolidBackground = false;
    int32_t m_GraphBackgroundColor = 0xFFFFFF;
    bool m_GraphShowX = true;
    bool m_GraphShowY = true;
    int32_t m_graphRangeType = 0;
    bool m_GraphBorder = true;
    int32_t m_GraphBorderColor = 0;
    // Tracked points, layers and grid.
    int32_t m_LayerLineColor = 4862924;
    int32_t m_LayerPointColor = 4862924;
    int32_t m_LayerLineWidth = 2;
    int32_t m_LayerPointSize = 6;
    bool m_ShowTrackedPoint = false;
    bool m_ShowCrossHairs = false;
    bool m_ShowGrid = false;
    float m_GridSpacing = 10000;

    // Fixed values the review views read: the strain data name, the image
    // file extension and the image quality they use.
    std::string m_StrainDataName = "ObjectDataStrain";
    std::string m_ImageExtension = "jpg";
    int32_t m_ImageQuality = 75;

    // The review draws its own overlays; the embedded window overlay stays off.
    DisplayOverlay m_Overlay;
};

} // namespace orbisk
