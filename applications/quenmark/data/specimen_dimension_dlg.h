#pragma once

#include "controls/core/shared_log_edit.h"
#include "quenmark/core/specimen_dimensions_form.h"

#include <QDialog>

namespace orbisk {
class UiService;
}

namespace quenmark {

class CQuenmarkDoc;
class SpecimenDimensionsFields;

// "Specimen Dimensions" of a test: edits a copy of its specimen record. A
// valid OK gives the test the record (its derived channels are computed
// again) and writes the dimensions log; an invalid one says what is wrong
// ("Error: Thickness must be > 0") and stays open, as it does when the user
// keeps dimensions saved elsewhere while it was open. Cancel leaves the test as it was.
// The caller rebuilds the channel lists after OK, and gives the dialog the
// dimensions log as read for it (CQuenmarkDoc::LoadDimensionsLog), which OK
// compares with.
class SpecimenDimensionDlg final : public QDialog
{
    Q_OBJECT
public:
    SpecimenDimensionDlg(CQuenmarkDoc& document, controls::SharedLogEdit log, orbisk::UiService& ui,
                         QWidget* parent = nullptr);
    ~SpecimenDimensionDlg() override;

    SpecimenDimensionsFields* Fields() const { return m_Fields; }
    void accept() override;

private:
    CQuenmarkDoc& m_Document;
    orbisk::UiService& m_Ui;
    SpecimenDimensions m_Record;
    SpecimenDimensionsForm m_Form;
    controls::SharedLogEdit m_Log;
    SpecimenDimensionsFields* m_Fields;
};

} // namespace quenmark
