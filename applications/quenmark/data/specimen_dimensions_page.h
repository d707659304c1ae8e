#pragma once

#include "controls/core/shared_log_edit.h"
#include "quenmark/core/specimen_dimensions_form.h"
#include "quenmark/data/specimen_dimensions_fields.h"

#include <QWizardPage>

#include <functional>
#include <memory>
#include <optional>

namespace orbisk {
class UiService;
}

namespace quenmark {

class CDataView;
class CQuenmarkDoc;

// "Review Specimen Dimensions": the shape and sizes of the active test's
// specimen. Next stores them in the document when they are valid (the derived
// channels, the Data tab's channel lists and the dimensions log follow) and
// stays with "Error: Invalid input" when they are not, or when the user keeps
// dimensions saved elsewhere while the page was open.
class SpecimenDimensionsPage final : public QWizardPage
{
    Q_OBJECT
public:
    SpecimenDimensionsPage(CQuenmarkDoc& document, orbisk::UiService& ui,
                           std::function<CDataView*()> activeView);
    ~SpecimenDimensionsPage() override;

    void initializePage() override;
    bool validatePage() override;

    QComboBox* ShapeList() const { return m_Fields->ShapeList(); }
    QLineEdit* FirstSizeEdit() const { return m_Fields->FirstSizeEdit(); }
    QLineEdit* ThicknessEdit() const { return m_Fields->ThicknessEdit(); }
    QLineEdit* GaugeLengthEdit() const { return m_Fields->GaugeLengthEdit(); }
    QLineEdit* SecondLengthEdit() const { return m_Fields->SecondLengthEdit(); }
    QComboBox* CrossSectionUnits() const { return m_Fields->CrossSectionUnits(); }
    QComboBox* GaugeUnits() const { return m_Fields->GaugeUnits(); }
    QLabel* SizeLabel() const { return m_Fields->SizeLabel(); }

private:
    CQuenmarkDoc& m_Document;
    orbisk::UiService& m_Ui;
    std::function<CDataView*()> m_ActiveView;
    SpecimenDimensions m_Record;
    std::unique_ptr<SpecimenDimensionsForm> m_Form;
    std::optional<controls::SharedLogEdit> m_Log;
    SpecimenDimensionsFields* m_Fields;
};

} // namespace quenmark
