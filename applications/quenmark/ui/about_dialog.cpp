/*
 * Lays out the name, the version and a word-wrapped notice above an OK button. The caption,
 * version and notice come from the caller's text, and every widget is a child of the dialog, which
 * deletes it.
 */
#include "quenmark/ui/about_dialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace quenmark {

CAboutDlg::CAboutDlg(const AboutText& text, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromStdString(text.caption));
    auto* name = new QLabel(QStringLiteral("Quenmark"), this);
    // Scaled from the label's own font, so a 9 point default gives 18.
    QFont large = name->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    large.setBold(true);
    name->setFont(large);
    m_Version = new QLabel(QString::fromStdString(text.version), this);
    auto* notice = new QLabel(QString::fromStdString(text.notice), this);
    notice->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(m_Version);
    layout->addWidget(notice);
    layout->addWidget(buttons);
}

} // namespace quenmark
