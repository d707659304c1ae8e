/*
 * Holds a choice of reference image that the document does not know yet. It starts from the
 * document's current image, the Set button replaces it with a selected one, and the owner reads it
 * through Pending() when it applies its settings.
 */
#include "review/ui/reference_image_box.h"

#include "platform/ui_service.h"
#include "review/review_document.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

namespace review {

ReferenceImageBox::ReferenceImageBox(ReviewDocument& document, QWidget* parent)
    : QGroupBox("Reference Image", parent), m_Document(document), m_Pending(document.GetReferenceImage()),
      m_Names(new QListWidget(this))
{
    auto* layout = new QHBoxLayout(this);
    auto* set = new QPushButton("Set", this);
    layout->addWidget(m_Names);
    layout->addWidget(set);
    // Room for two lines of text and a little for the frame, so the list stays low.
    m_Names->setMaximumHeight(2 * m_Names->fontMetrics().height() + 8);
    connect(set, &QPushButton::clicked, this, &ReferenceImageBox::OnSet);
    Show(m_Pending);
}

void ReferenceImageBox::OnSet()
{
    const std::vector<int> selected = m_Document.GetSelectedImageIndices();
    if (selected.empty())
        return;
    m_Pending = selected.front();
    Show(m_Pending);
}

void ReferenceImageBox::WarnWhenMissing(orbisk::UiService& ui) const
{
    // The list is empty when Show found no name for the pending index, so an index without a name
    // counts as no reference too.
    if (m_Names->count() == 0)
        ui.MessageBox("Error:  Reference Image is Required \n", "", orbisk::MB_OK);
}

void ReferenceImageBox::Show(int index)
{
    m_Names->clear();
    const std::string name = m_Document.GetImageDisplayNameAt(index);
    if (!name.empty())
        m_Names->addItem(QString::fromStdString(name));
}

} // namespace review
