#pragma once

#include "controls/core/shared_log_edit.h"
#include "quenmark/core/chart_filter_rows.h"
#include "quenmark/core/edge_tracker.h"
#include "quenmark/core/edge_tracking_page_rules.h"
#include "quenmark/core/image_container_data.h"
#include "quenmark/core/image_view_rules.h"
#include "quenmark/core/quenmark_tree_document.h"
#include "quenmark/core/series_color_pool.h"
#include "quenmark/core/tab_interfaces.h"
#include "quenmark/core/video_export_settings.h"
#include "quenmark/images/feature_tracking_tab.h"
#include "quenmark/images/image_view_video_frames.h"
#include "quenmark/images/video_export_run.h"
#include "review/ui/tracking_results_loader.h"
#include "review/ui/tree_playback.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace controls {
class CSimpleTreeCtrl;
class WrapRowLayout;
} // namespace controls

namespace quenmark {

class CGridCtrl;
class CQuenmarkDoc;
class ChartFilterTable;
class CurrentPointTable;
class ImageContainer;
class TestDataGraph;
class TrackingTabCtrl;
class VideoExportDlg;
struct DataServices;

// The "Image" tab of a test window: the test's images beside its data. The
// image-set tree with playback on the left; the zoom and overlay tools above
// the primary and auxiliary image windows, arranged in one of five layouts;
// on the right the tracking pages, the current-point table, a graph of one
// channel against time with the current image's moment marked, and the
// chart-filter table. Selecting an image (in the tree, by playback or at a
// time) moves the graph's marker to it.
class CImageView final : public QWidget,
                         public IImageTab,
                         private EdgeTrackingHost,
                         private FeatureTrackingHost
{
    Q_OBJECT
public:
    CImageView(CQuenmarkDoc& document, DataServices& services, QWidget* parent = nullptr);
    ~CImageView() override;
    void setVisible(bool visible) override;

    // ---- IImageTab ------------------------------------------------------------
    double GetCurrentTime() const override { return m_LastMarkerTime; }
    std::string GetGraphChannelName() const override;
    void SelectGraphChannel(const std::string& name) override { SetGraphYAxis(name); }
    void OnAxisSelChange() override;
    void SetGraphMarkerTime(double time) override { ShowTimeMarker(time); }
    void SelectImageAtTime(double time) override;
    std::optional<DataSelection> GetSelectionRow(int row) const override;
    void SetSelectionRow(const DataSelection& selection, int row) override;
    void SetRowVisible(int row, bool visible) override;
    void RequestFullRedraw() override;
    std::string GetSelectedTrackingSetName() const override;
    int GetSelectedTrackingSetIndex() const override;
    void AddTrackingSet(const std::string& name) override;
    std::vector<int> GetSelectedImageIndices() const override;
    std::vector<controls::TreeStepItem*> GetSelectedImageItems() const override;
    orbisk::ImageRect GetImageSelectionRect() const override;
    void SelectImageInTree(int index) override;
    void SelectImageRangeInTree(int first, int last) override;
    void SelectTreeItem(controls::TreeStepItem* item) override;
    void RedrawImageWindow() override;
    std::string GetLayoutLines() const override { return WriteImageLayoutLines(); }
    void ApplyLayoutPreferences(const LayoutPreferences& layout) override { ApplyLayoutRecord(layout); }

    // ---- the view's own operations ----------------------------------------------
    void SetGraphYAxis(const std::string& name);
    // The current-point table and the graph's marker at the first data row at
    // or after the time; nothing without one (the last marker time stays).
    void ShowTimeMarker(double time);
    double GetLastMarkerTime() const { return m_LastMarkerTime; }
    // The "IMAGELAYOUT," line (only with auxiliary images), then the primary window's overlay lines.
    std::string WriteImageLayoutLines() const;
    // A record that sets no graph count changes nothing.
    void ApplyLayoutRecord(const LayoutPreferences& layout);
    int GetImageLayout() const { return m_ImageLayout; }
    void ApplyImageLayout();
    bool HasAuxiliaryImages() const;

    // Video export: the choices kept from one export to the next, the dialog
    // that edits them (a tool of the main frame) and the export itself, which
    // shows each listed image in the windows and records what they show.
    VideoExportSettings& GetVideoExportSettings() { return m_VideoExportSettings; }
    VideoExportDlg* CreateVideoExportDlg(QWidget& parent);
    // Does nothing while an export runs.
    void ExportVideo();
    // The running export; null when none runs.
    VideoExportRun* RunningVideoExport() const { return m_VideoExport; }

    // Playback of the tree's images.
    review::TreePlayback& Playback();

    // Zoom, shared by both windows.
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomSelect();
    void OnZoomListChosen(const QString& entry);
    void OnZoomTyped();

    // Overlay tools of the primary window.
    void OnToggleGrid();
    void OnToggleMeasurement();
    void OnToggleScaleBar();
    void OnShowPoints();
    void OnGridSettings();
    void OnScaleBarSettings();
    void OnControlPointsSettings();
    void OnImageScaleEdited();
    void OnImageArrangement();

    // EdgeTrackingHost
    void UpdateEdgeTracking() override;

    // Where the user works while tracking, in global coordinates: the tree
    // with its playback controls, and the images.
    QRect TrackingWorkArea() const;
    // The same, with room at least `width` wide left beside it on the screen
    // while `tool` lives: where neither side has it, the tab's columns keep
    // clear of the screen's right and wrap into the narrower page, as far as
    // they can without scrolling sideways.
    QRect TrackingWorkAreaBeside(const QObject& tool, int width);
    // The tree, graph and filters are handed out with the graph up to date.
    controls::CSimpleTreeCtrl* Tree() const;
    ImageContainer* Primary() const { return m_Primary; }
    ImageContainer* Auxiliary() const { return m_Auxiliary; }
    TrackingTabCtrl* TrackingTabs() const { return m_TrackingTabs; }
    FeatureTrackingTab& FeaturePage() const;
    TestDataGraph* Graph() const;
    CurrentPointTable& Points() const { return *m_Points; }
    CGridCtrl* FilterGrid() const;
    QComboBox* ZoomBox() const { return m_Zoom; }
    QSpinBox* RateEdit() const { return m_Rate; }
    QSpinBox* StepEdit() const { return m_Step; }
    QCheckBox* Loop() const { return m_Loop; }
    QLineEdit* ImageScaleEdit() const { return m_ImageScale; }
    QCheckBox* ShowPointsBox() const { return m_ShowPoints; }
    // A button by its object name: the caption without line breaks, or the tool's tooltip.
    QPushButton* Button(const QString& name) const;
    const review::TrackingResultsLoader& Loader() const { return m_Loader; }

signals:
    // The buttons whose work belongs to the Data tab and the program.
    void materialModellingRequested();
    void compareTestsRequested();
    void protocolRequested();
    void edgeTrackingExportRequested(EdgeTracker* tracker);
    void videoExportRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The graph plotted from its channel and filters, and the images of its
    // visible time range selected in the tree. The tab puts it off while it
    // has not been shown: whatever reads or changes the graph, its inputs or
    // the tree's selection brings it up to date first, and so finds what it
    // would have found had it been plotted as the tab was made.
    void PlotGraphAndSelectItsImages() const;
    void BringGraphUpToDate() const;
    // A left click elsewhere in the tab ends typing in the zoom or image-scale
    // box, so the typed value applies even when what was clicked takes no focus.
    void EndTypingOnClickElsewhere(QObject* watched, QEvent* event);
    QWidget* BuildCommands();
    QWidget* BuildPlayback();
    // The playback controls as wide as they are, or packed into more rows.
    void LayPlayback(bool compact);
    // The columns in the order and the playback in the form the page's width
    // leaves room for, with room kept at its right for a tool beside them.
    void ArrangeColumns();
    QWidget* BuildToolBar();
    QWidget* BuildRightColumn();
    QPushButton* AddButton(QWidget* parent, const QString& text, const QString& name);
    void FillTree();
    void OfferCommands();
    // The tree's selection callback: the document shows the image, the marker follows.
    void OnImageTreeSelect(int index);
    void ShowCurrentImages();
    void PlaceImageWindows();
    // After a zoom change: the windows recentre, their crosshairs reset and they redraw.
    void AfterZoom();
    void SetZoom(double zoom);
    void OnTrackingSetChanged();
    void SaveLayoutPreferences();
    // Runs an overlay's settings dialog on a copy of the window's record and
    // hands the result to `apply`; the test's layout file is written only
    // when the record changed.
    template <typename Dialog, typename Settings, typename Apply>
    void EditOverlaySettings(Settings current, Apply apply);
    void RefreshEnabled();

    // EdgeTrackingHost
    bool IsMeasurementOn() const override;
    void ToggleMeasurement() override { OnToggleMeasurement(); }
    void ShowEdgeTrackingExport(EdgeTracker& tracker) override { emit edgeTrackingExportRequested(&tracker); }
    // FeatureTrackingHost
    void StopPlayback() override { m_Playback->Stop(); }
    void ClearGridAndMeasurement() override;
    void ListImagesInTree(const std::vector<int>& images) override;

    CQuenmarkDoc& m_Document;
    DataServices& m_Services;
    QuenmarkTreeDocument m_TreeDocument;
    // The test's image scale log as the box first showed it.
    controls::SharedLogEdit m_ScaleLog;
    TestImageContainerData m_ContainerData;
    EdgeTracker m_EdgeTracker;
    SeriesColorPool m_FilterColours;
    ChartFilterRows m_FilterRows;
    review::TrackingResultsLoader m_Loader;
    std::unique_ptr<review::TreePlayback> m_Playback;
    int m_ImageLayout = 0;
    double m_LastMarkerTime = -1.0;
    mutable bool m_GraphPending = false;

    QWidget* m_Page = nullptr; // the tab's scrolled content, its columns
    controls::WrapRowLayout* m_Columns = nullptr;
    ImageColumnWidths m_LeastColumns;
    ImageColumnArrangement m_Arrangement;
    int m_Reserve = 0; // kept clear at the page's right while a tool is beside the images
    QWidget* m_Commands = nullptr;
    QWidget* m_Browser = nullptr; // the playback controls over the tree
    QWidget* m_ImageColumn = nullptr;
    QWidget* m_ToolBar = nullptr; // over the images while there is room across
    QWidget* m_RightColumn = nullptr;
    QGroupBox* m_PlaybackBox = nullptr;
    std::array<QLabel*, 3> m_PlaybackLabels{}; // the rate's, and the step's before and after its box
    controls::CSimpleTreeCtrl* m_Tree = nullptr;
    QSpinBox* m_Rate = nullptr;
    QSpinBox* m_Step = nullptr;
    QCheckBox* m_Loop = nullptr;
    QComboBox* m_Zoom = nullptr;
    QLineEdit* m_Readout = nullptr;
    QLineEdit* m_Hover = nullptr;
    QLineEdit* m_Distance = nullptr;
    QLineEdit* m_ImageScale = nullptr;
    QCheckBox* m_ShowPoints = nullptr;
    QWidget* m_ImageArea = nullptr;
    ImageContainer* m_Primary = nullptr;
    ImageContainer* m_Auxiliary = nullptr;
    TrackingTabCtrl* m_TrackingTabs = nullptr;
    CGridCtrl* m_PointGrid = nullptr;
    std::unique_ptr<CurrentPointTable> m_Points;
    TestDataGraph* m_Graph = nullptr;
    CGridCtrl* m_FilterGrid = nullptr;
    ChartFilterTable* m_Filters = nullptr;
    VideoExportSettings m_VideoExportSettings;
    ImageViewVideoFrames m_VideoFrames{*this, m_Document};
    QPointer<VideoExportRun> m_VideoExport;
};

} // namespace quenmark
