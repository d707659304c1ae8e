#pragma once

#include "review/ui/tree_playback.h"

#include <QWidget>

#include <memory>

#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace controls {
class CSimpleTreeCtrl;
class TreeStepItem;
} // namespace controls

namespace orbisk {
class UiService;
}

namespace review {

class TreeImageDocument;

// The image-set browser: the images of a stored test as a tree of sets,
// cycles and phases (or a flat list of imported images), played back on a
// timer; the test's tracking sets with the editor's commands; the overlay the
// image view draws; the forces at the current image and the data graph switch.
// Every image change goes through the document.
class CTreeImageView : public QWidget
{
    Q_OBJECT
public:
    CTreeImageView(TreeImageDocument& document, orbisk::UiService& ui, QWidget* parent = nullptr);
    ~CTreeImageView() override;

    // Sets the tree and the groups in one column, or, where the browser's
    // place is too low for that, in two: the tree, Playback and Data beside
    // Tracking and Display.
    void ShowInTwoColumns(bool twoColumns);

    // Adapts the controls to the opened test; called before either builder.
    void ConfigureForTest();
    // Fill the tree and the tracking-set list, selecting the first image.
    void BuildTreeFromTest();
    void BuildTreeFromImages();

    // Appends the document's tracking set `name`, selects it and shows its result.
    void AddTrackingSet(const std::string& name);
    // The list position minus 1: -1 for "_None_" or nothing.
    int GetSelectedTrackingSetIndex() const;
    // The selected entry ("_None_" as such); empty when nothing is selected.
    std::string GetSelectedTrackingSetName() const;
    std::string GetSelectedTrackingSetPath() const;

    std::vector<int> GetSelectedImageIndices() const;
    std::vector<controls::TreeStepItem*> GetSelectedImageItems() const;
    void SelectImage(int index);
    // Selects the deepest item that holds both images.
    void SelectImageSpan(int first, int last);
    void SelectTreeItem(controls::TreeStepItem* item);
    // What a newly selected tree item does; the phase is not needed here.
    void OnImageItemSelected(int first, int set, int cycle, int phase, int repeat);

    // Fills the data graph again for the current selection (when shown) and redraws.
    void RefreshGraph();

    // Playback.
    TreePlayback& Playback() { return *m_Playback; }

    controls::CSimpleTreeCtrl* Tree() const { return m_Tree; }
    QSpinBox* RateEdit() const { return m_Rate; }
    QSpinBox* StepEdit() const { return m_Step; }
    QCheckBox* Loop() const { return m_Loop; }
    QListWidget* TrackingSets() const { return m_Sets; }
    QLineEdit* ForceX() const { return m_ForceX; }
    QLineEdit* ForceY() const { return m_ForceY; }
    QLabel* ForceXCaption() const { return m_ForceXCaption; }
    QLabel* ForceYCaption() const { return m_ForceYCaption; }
    QCheckBox* ShowGraph() const { return m_ShowGraph; }
    QCheckBox* ShowPreProcessing() const { return m_ShowPreProcessing; }
    QButtonGroup* Overlays() const { return m_Overlays; }

signals:
    // The tracking set shown changed (chosen, added or deleted).
    void trackingSetSelected();

private:
    void BuildPlayback();
    void BuildTracking();
    void BuildDisplay();
    void BuildData();
    QPushButton* IconButton(int icon, const char* tip, const char* name);
    QPushButton* CommandButton(int command, const char* name);
    void Fill(bool flat);
    void FillTrackingSets();
    void OnTrackingSetChanged();
    void OnCreate();
    void OnEdit();
    void OnDelete();
    void OnSelectImages();
    void OnOverlay(int radio);
    void OnShowGraph();
    void OnShowPreProcessing();
    // The tracking-set list back at "_None_" without reading a set file.
    void ShowNoTrackingSet();
    // The overlay radio and the document back at points, before the editor opens.
    void ResetOverlayForEditing();
    void FillGraph(int set, int cycle, int repeat);

    TreeImageDocument& m_Document;
    orbisk::UiService& m_Ui;
    controls::CSimpleTreeCtrl* m_Tree;
    QSpinBox* m_Rate;
    QSpinBox* m_Step;
    QCheckBox* m_Loop;
    std::unique_ptr<TreePlayback> m_Playback;
    QListWidget* m_Sets;
    QButtonGroup* m_Overlays;
    QCheckBox* m_ShowPreProcessing;
    QCheckBox* m_ShowGraph;
    QLineEdit* m_ForceX;
    QLineEdit* m_ForceY;
    QLabel* m_ForceXCaption;
    QLabel* m_ForceYCaption;
    QGroupBox* m_PlaybackGroup = nullptr;
    QGroupBox* m_DataGroup = nullptr;
    QGroupBox* m_TrackingGroup = nullptr;
    QGroupBox* m_DisplayGroup = nullptr;
    QPushButton* m_PrevCycle = nullptr;
    QPushButton* m_NextCycle = nullptr;
    int m_LastSet = -1;
    int m_LastCycle = -1;
    int m_LastRepeat = -1;
};

} // namespace review
