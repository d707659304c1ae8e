#pragma once

#include "brascot/core/cycle_edit_model.h"
#include "brascot/ui/set_editor_fields.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbisk {
class UiService;
}

namespace brascot {

// The older "Set Parameter Editor" of every controller but the second
// generation, over its model: the X and Y groups, the timing, the output
// frequencies and "Send To COM Port". The fields are read into the model
// before every handler; a number field that does not read keeps it open.
class CCycleParamEditorDlg : public QDialog
{
    Q_OBJECT
public:
    struct AxisControls : SetEditorAxisControls
    {
        QGroupBox* preloadGroup = nullptr;
    };

    CCycleParamEditorDlg(orbisk::ProtocolSet& set, const CycleEditModel::Machine& machine,
                         orbisk::UiService& ui, QWidget* parent = nullptr);

    CycleEditModel& Model() { return m_Model; }
    const AxisControls& Axis(int axis) const { return m_Axes[static_cast<size_t>(axis)]; }
    QLineEdit* Name() const { return m_Name; }
    const SetEditorTiming& Timing() const { return m_Timing; }
    QGroupBox* SendGroup() const { return m_SendGroup; }
    QPushButton* SameAsX() const { return m_SameAsX; }
    QPushButton* CustomLoadFunction() const { return m_CustomLoad; }

    void accept() override;

private:
    QGroupBox* BuildAxis(int axis);
    void ShowFields();
    bool ReadFields();
    void Handle(void (CycleEditModel::*handler)());

    CycleEditModel m_Model;
    orbisk::UiService& m_Ui;
    std::array<AxisControls, 2> m_Axes{};
    QLineEdit* m_Name = nullptr;
    SetEditorTiming m_Timing;
    QGroupBox* m_SendGroup = nullptr;
    QCheckBox* m_Send = nullptr;
    QLineEdit* m_SendText = nullptr;
    QPushButton* m_SameAsX = nullptr;
    QPushButton* m_CustomLoad = nullptr;
};

} // namespace brascot
