#include "quenmark/ui/image_tab.h"

#include "quenmark/core/quenmark_doc.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quenmark {

ImageTab::ImageTab(const CQuenmarkDoc& document, QWidget* parent) : QWidget(parent)
{
    const StoredTest& test = document.Test();
    QString text = QStringLiteral("%1 images in %2")
                       .arg(test.GetImages().size())
                       .arg(QString::fromStdString(test.GetImageFolder().string()));
    if (test.HasSecondImageSet())
        text += QStringLiteral("\n%1 images of the second camera").arg(test.GetAuxImages().size());
    text += QStringLiteral("\n\nThe image view and the tracking of this version do not show them yet.");
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

} // namespace quenmark
