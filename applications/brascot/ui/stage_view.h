#pragma once

#include "brascot/core/document_views.h"
#include "brascot/core/stage_model.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTabWidget;

namespace controls {
class CReportCtrl;
}

namespace brascot {

class CBrascotApp;
class CBrascotDoc;
class DocTemplateRegistry;

// The test-sequence editor of a live test across the top of its window group
// (template 4), and the run's progress: a thin window over StageModel. Its own
// handlers and the document's calls run on the GUI thread; the calls a worker
// makes (progress, run state, repeats, reloading the sets) are queued to it.
class CStageView : public QWidget, public StageSequence, private StageTimer
{
    Q_OBJECT
public:
    CStageView(CBrascotApp& app, CBrascotDoc& document, QWidget* parent = nullptr);
    ~CStageView() override;

    StageModel& Model() { return m_Model; }
    // Shows the list and the groups above it, or, where a view of that size
    // is too low for both, each on a tab of its own; the list's columns fill
    // its width.
    void FitTo(const QSize& size);
    QTabWidget* Tabs() const { return m_Tabs; }
    controls::CReportCtrl& List() { return *m_List; }

    // ---- StageSequence; the GUI thread unless said otherwise
    int ApplySequence(bool validate) override;
    void ApplySequenceQuietly() override;
    int ReadSpecifiedSize() override;
    void CopySelectedSets(std::vector<orbisk::ProtocolSet>& target) override;
    void CutSelectedSets(std::vector<orbisk::ProtocolSet>& target) override;
    void PasteSets(const std::vector<orbisk::ProtocolSet>& source) override;
    void StopProgressTimer() override;
    void RefreshSignConvention() override;
    void RefreshStiffnessCheck() override;
    void RefreshSetPoint() override;
    // Any thread.
    void ShowProgress(const std::string& text) override;
    void SetRunState(bool running) override;
    void ShowRepeatsForController() override;
    void ReloadSets() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // StageTimer: window timer 3.
    void Start(int periodMs) override;
    void Stop() override;
    bool IsActive() const override;

    void BuildControls();
    void ShowOnTabs(bool tabs);
    // The sequence's buttons in its group, or beside the tabs.
    void PutSequenceButtons(bool besideTabs);
    void ShowControls();
    // However low the view, the list shows its heading and two rows: its
    // minimum follows the heading and scroll bar as they are drawn.
    void KeepListRowsShown();
    // Runs `work` on the GUI thread while the view lives.
    void Post(std::function<void(StageModel&)> work);

    StageModel m_Model;
    StageGeometry m_Geometry; // the width the list's columns fill, the display's fonts
    QTimer m_Timer;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
    controls::CReportCtrl* m_List = nullptr;
    QWidget* m_Groups = nullptr; // the groups' scroller
    QWidget* m_GroupsContent = nullptr;
    QWidget* m_Sequence = nullptr; // the first group: the sequence's buttons
    QLayout* m_SequenceButtons = nullptr;
    QWidget* m_Corner = nullptr; // the buttons' place beside the tabs
    QTabWidget* m_Tabs = nullptr;
    QLabel* m_SequenceLabel = nullptr;
    QPushButton* m_EditSet = nullptr;
    QPushButton* m_Delete = nullptr;
    QPushButton* m_InsertAbove = nullptr;
    QPushButton* m_InsertBelow = nullptr;
    QLabel* m_SizeLabel = nullptr;
    QLabel* m_SizeXLabel = nullptr;
    QLabel* m_SizeYLabel = nullptr;
    QLineEdit* m_SizeX = nullptr;
    QLineEdit* m_SizeY = nullptr;
    QLabel* m_SetPointLabel = nullptr;
    QLineEdit* m_SetPoint = nullptr;
    QLabel* m_SignGroup = nullptr;
    QLabel* m_PrimaryHeading = nullptr;
    QLabel* m_RotateHeading = nullptr;
    QLineEdit* m_PrimarySign = nullptr;
    QLineEdit* m_RotateSign = nullptr;
    QLabel* m_RepeatsLabel = nullptr;
    QLineEdit* m_Repeats = nullptr;
    QLabel* m_TimeLabel = nullptr;
    QLineEdit* m_Time = nullptr;
    QCheckBox* m_Stiffness = nullptr;
    QLabel* m_Compensation = nullptr;
    QPushButton* m_StiffnessHelp = nullptr;
};

// Registers the stage view as the view of template 4.
void RegisterStageView(DocTemplateRegistry& views, CBrascotApp& app);

} // namespace brascot
