#pragma once

#include "review/ui/colour_choice.h"

#include <QColor>
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace controls {
class CRangeSlider;
}
namespace orbisk {
class UiService;
}

namespace review {

class ReferenceImageBox;
class ReviewDocument;

// "Tracking Strain Settings": the reference image of the strains and how
// polygon strains are shown (text, strain ellipses, grid coloured by strain
// value over a band of wavelengths). Modeless; Apply and OK store the values
// into the document's settings, its reference image and the profile, and
// redraw; with "Auto" the contour range follows the structure's strains.
// Cancel applies nothing.
class CStrainSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    CStrainSettingsDlg(ReviewDocument& document, orbisk::UiService& ui, QWidget* parent = nullptr);

    void SetChooseColor(ChooseColor choose) { m_ChooseColor = std::move(choose); }
    // Says when no reference is chosen, and applies the rest all the same.
    void Apply();
    void accept() override;

    ReferenceImageBox* ReferenceBox() const { return m_ReferenceBox; }
    QComboBox* TextType() const { return m_TextType; }
    QCheckBox* Auto() const { return m_Auto; }
    QDoubleSpinBox* ContourMin() const { return m_Min; }
    QDoubleSpinBox* ContourMax() const { return m_Max; }
    QDoubleSpinBox* ScaleFactor() const { return m_Scale; }
    controls::CRangeSlider* Band() const { return m_Band; }
    QButtonGroup* Average() const { return m_Average; }

private:
    QWidget* BuildOptions();
    QWidget* BuildContour();
    QWidget* BuildEllipses();
    QWidget* BuildText();
    void SaveSettings();
    void EnableRange();

    ReviewDocument& m_Document;
    orbisk::UiService& m_Ui;
    ChooseColor m_ChooseColor;
    QColor m_LineColor;
    QColor m_TextColor;
    ReferenceImageBox* m_ReferenceBox;
    QComboBox* m_TextType;
    QButtonGroup* m_Average;
    QCheckBox* m_ShowGrid;
    QCheckBox* m_ShowContour;
    controls::CRangeSlider* m_Band;
    QCheckBox* m_Auto;
    QDoubleSpinBox* m_Min;
    QDoubleSpinBox* m_Max;
    QCheckBox* m_ShowEllipses;
    QDoubleSpinBox* m_Scale;
    QSpinBox* m_LineWidth;
    QCheckBox* m_ShowText;
    QSpinBox* m_TextSize;
};

} // namespace review
