#pragma once

#include "quenmark/core/specimen_dimensions_form.h"

#include <QWizardPage>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

namespace orbisk {
class UiService;
}

namespace quenmark {

class CDataView;
class CQuenmarkDoc;

// "Review Specimen Dimensions": the shape and sizes of the active test's
// specimen. Next stores them in the document when they are valid (the derived
// channels, the Data tab's channel lists and the dimensions log follow) and
// stays with "Error: Invalid input" when they are not.
class SpecimenDimensionsPage final : public QWizardPage
{
    Q_OBJECT
public:
    SpecimenDimensionsPage(CQuenmarkDoc& document, orbisk::UiService& ui,
                           std::function<CDataView*()> activeView);
    ~SpecimenDimensionsPage() override;

    void initializePage() override;
    bool validatePage() override;

    QComboBox* ShapeList() const { return m_Shape; }
    QLineEdit* FirstSizeEdit() const { return m_FirstSize; }
    QLineEdit* ThicknessEdit() const { return m_Thickness; }
    QLineEdit* GaugeLengthEdit() const { return m_GaugeLength; }
    QLineEdit* SecondLengthEdit() const { return m_SecondLength; }
    QComboBox* CrossSectionUnits() const { return m_CrossUnits; }
    QComboBox* GaugeUnits() const { return m_GaugeUnits; }
    QLabel* SizeLabel() const { return m_SizeLabel; }

private:
    void OnShapeChange();
    void ReadControls();
    void WriteControls();

    CQuenmarkDoc& m_Document;
    orbisk::UiService& m_Ui;
    std::function<CDataView*()> m_ActiveView;
    SpecimenDimensions m_Record;
    std::unique_ptr<SpecimenDimensionsForm> m_Form;
    QComboBox* m_Shape;
    QLabel* m_SizeLabel;
    QLineEdit* m_FirstSize;
    QLabel* m_ThicknessLabel;
    QLineEdit* m_Thickness;
    QComboBox* m_CrossUnits;
    QLineEdit* m_GaugeLength;
    QLabel* m_XLabel;
    QLineEdit* m_SecondLength;
    QLabel* m_YLabel;
    QComboBox* m_GaugeUnits;
};

} // namespace quenmark
