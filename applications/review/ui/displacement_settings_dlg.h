#pragma once

#include "review/ui/colour_choice.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orbisk {
class UiService;
}

namespace review {

class ReferenceImageBox;
class ReviewDocument;

// "Tracking Displacement Settings": the reference image of the displacements
// and strains, and how the displacement overlay is drawn. Modeless; Apply and
// OK store the values into the document's settings, its reference image and
// the profile, and redraw; Cancel applies nothing.
class CDisplacementSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    CDisplacementSettingsDlg(ReviewDocument& document, orbisk::UiService& ui, QWidget* parent = nullptr);

    void SetChooseColor(ChooseColor choose) { m_ChooseColor = std::move(choose); }
    // Apply: says when no reference is chosen, and applies the rest all the same.
    void Apply();
    void accept() override;

    QRadioButton* Flow() const { return m_Flow; }
    QRadioButton* Displacements() const { return m_Displacements; }
    QRadioButton* Vector() const { return m_Vector; }
    QRadioButton* Path() const { return m_Path; }
    QDoubleSpinBox* ScaleFactor() const { return m_Scale; }
    ReferenceImageBox* ReferenceBox() const { return m_ReferenceBox; }

private:
    void ApplyToSettings();
    void EnableByDisplayKind();

    ReviewDocument& m_Document;
    orbisk::UiService& m_Ui;
    ChooseColor m_ChooseColor;
    QColor m_LineColor;
    QColor m_HeadColor;
    QRadioButton* m_Displacements;
    QRadioButton* m_Flow;
    QRadioButton* m_Vector;
    QRadioButton* m_Path;
    QDoubleSpinBox* m_Scale;
    QSpinBox* m_LineWidth;
    QSpinBox* m_HeadRadius;
    QCheckBox* m_ShowPoints;
    ReferenceImageBox* m_ReferenceBox;
};

} // namespace review
