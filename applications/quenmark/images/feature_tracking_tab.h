#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace orbisk {
class UiService;
}
namespace review {
class TreeImageDocument;
}

namespace quenmark {

// What the Feature Tracking page asks of the image view it belongs to.
class FeatureTrackingHost
{
public:
    virtual ~FeatureTrackingHost() = default;
    virtual void StopPlayback() = 0;
    // Before the tracking editor opens: the grid and the crosshair measurement go off.
    virtual void ClearGridAndMeasurement() = 0;
    // The images become the multi-selection of the view's image tree.
    virtual void ListImagesInTree(const std::vector<int>& images) = 0;
};

// The "Feature Tracking" page of the image tab's tracking pages: the test's
// tracking sets ("_None_" first), Create, Edit, Delete and Export, the overlay
// drawn over the image (points, strains or displacements) with the settings
// of each, and Select Images (the images the set has results for).
class FeatureTrackingTab final : public QWidget
{
    Q_OBJECT
public:
    FeatureTrackingTab(review::TreeImageDocument& document, FeatureTrackingHost& host, orbisk::UiService& ui,
                       QWidget* parent = nullptr);

    // "_None_" and the document's sets, with "_None_" selected.
    void FillTrackingSets();
    // Appends a set, selects it and shows its result of the current image.
    void AddTrackingSet(const std::string& name);
    // The list position minus 1: -1 for "_None_" or nothing.
    int GetSelectedSetIndex() const;
    // The selected entry; empty when nothing is selected.
    std::string GetSelectedSetName() const;
    std::string GetSelectedSetFilePath() const;
    // The controls that work on the primary image; Export keeps its state.
    void EnableControls(bool enable);
    // A web-camera test has no tracked images: every control is off for good.
    void SetWebCamMode(bool webCam);

    QListWidget* TrackingSets() const { return m_Sets; }
    QButtonGroup* DisplayRadios() const { return m_Radios; }
    QPushButton* Button(const QString& name) const;

    void OnCreate();
    void OnEdit();
    void OnDelete();
    void OnSelectImages();
    void OnExport();

signals:
    // The set shown changed (chosen, created, added or deleted).
    void trackingSetSelected();

private:
    QPushButton* AddButton(const QString& text, const QString& name);
    void OnDisplayRadio(int radio);
    void OnTrackingSetSelChange();
    // The points overlay and no loaded results, before the editor opens.
    void ResetDisplay();
    void SelectNoSet();
    void UpdateEnabled();

    review::TreeImageDocument& m_Document;
    FeatureTrackingHost& m_Host;
    orbisk::UiService& m_Ui;
    QListWidget* m_Sets;
    QButtonGroup* m_Radios;
    QGroupBox* m_Display;
    bool m_Enabled = true;
    bool m_WebCam = false;
};

} // namespace quenmark
