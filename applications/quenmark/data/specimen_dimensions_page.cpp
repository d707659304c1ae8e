#include "quenmark/data/specimen_dimensions_page.h"

#include "platform/ui_service.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/data/data_view.h"

#include <QVBoxLayout>

namespace quenmark {

SpecimenDimensionsPage::SpecimenDimensionsPage(CQuenmarkDoc& document, orbisk::UiService& ui,
                                               std::function<CDataView*()> activeView)
    : m_Document(document), m_Ui(ui), m_ActiveView(std::move(activeView)),
      m_Fields(new SpecimenDimensionsFields(this))
{
    setTitle(QStringLiteral("Review Specimen Dimensions"));
    (new QVBoxLayout(this))->addWidget(m_Fields);
}

SpecimenDimensionsPage::~SpecimenDimensionsPage() = default;

void SpecimenDimensionsPage::initializePage()
{
    // The form is made once per sheet, over the record as the test has it then.
    if (m_Form)
        return;
    // The log as it stands now: the control program may have written it since
    // the test opened here, and this page replaces the whole record.
    CQuenmarkDoc::LoadedDimensionsLog log = m_Document.LoadDimensionsLog();
    if (log.changed)
        if (CDataView* view = m_ActiveView ? m_ActiveView() : nullptr)
            view->RebuildChannelLists();
    m_Log = std::move(log.edit);
    m_Record = m_Document.Test().GetDimensions();
    m_Form = std::make_unique<SpecimenDimensionsForm>(m_Record, m_Document.UsesMillimetreUnits());
    m_Fields->ShowForm(*m_Form);
}

bool SpecimenDimensionsPage::validatePage()
{
    m_Fields->ReadControls();
    const bool valid = m_Form->Store();
    if (valid && !m_Log->MayReplace(m_Record.ToText(), m_Ui))
        return false;
    // The record keeps what was entered; only a valid one changes the channels.
    m_Document.Test().SetDimensions(m_Record);
    if (!valid) {
        m_Ui.MessageBox(m_Record.InvalidReason(), "", orbisk::MB_OK);
        return false;
    }
    if (CDataView* view = m_ActiveView ? m_ActiveView() : nullptr)
        view->RebuildChannelLists();
    // Back and Next again compare with what this page saved.
    if (m_Document.SaveDimensionsLog())
        m_Log->Replaced(m_Record.ToText());
    return true;
}

} // namespace quenmark
