/*
 * Lets the user edit the specimen's dimensions and stores them in the document's test. The fields
 * show a form built on a record of the dimensions; on OK the controls are read, the form is stored
 * into the record, and the record goes to the test and the log. Cancel skips all of that.
 */
#include "quenmark/data/specimen_dimension_dlg.h"

#include "platform/ui_service.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/data/specimen_dimensions_fields.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include <utility>

namespace quenmark {

SpecimenDimensionDlg::SpecimenDimensionDlg(CQuenmarkDoc& document, controls::SharedLogEdit log,
                                           orbisk::UiService& ui, QWidget* parent)
    : QDialog(parent), m_Document(document), m_Ui(ui), m_Record(document.Test().GetDimensions()),
      m_Form(m_Record, document.UsesMillimetreUnits(), true), m_Log(std::move(log)),
      m_Fields(new SpecimenDimensionsFields(this))
{
    setWindowTitle(QStringLiteral("Specimen Dimensions"));
    m_Fields->ShowForm(m_Form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Fields);
    layout->addWidget(buttons);
}

SpecimenDimensionDlg::~SpecimenDimensionDlg() = default;

// Each early return leaves out QDialog::accept, so the dialog stays open with the input, and the
// test's dimensions are not set.
void SpecimenDimensionDlg::accept()
{
    m_Fields->ReadControls();
    if (!m_Form.Store()) {
        m_Ui.MessageBox(m_Record.InvalidReason(), "", orbisk::MB_OK);
        return;
    }
    // Asked before anything is stored, so a refusal leaves both the test and the saved log as they
    // were.
    if (!m_Log.MayReplace(m_Record.ToText(), m_Ui))
        return;
    // The test is updated first because SaveDimensionsLog is given no record and works from the
    // document.
    m_Document.Test().SetDimensions(m_Record);
    m_Document.SaveDimensionsLog();
    QDialog::accept();
}

} // namespace quenmark
