/*
 * Builds two group boxes for export dialogs, one that keeps a list of names and one that keeps an
 * output path. Each list command changes m_Names first and then rebuilds the list widget from it,
 * so a row number on screen is also an index into m_Names. The path has no copy of its own: the
 * line edit holds it, and Path, SetPath and Browse work on that text.
 */
#include "review/ui/export_dialog_parts.h"

#include "controls/save_file_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace review {

ImageListGroup::ImageListGroup(ImageNameList::Style style,
                               std::function<std::vector<std::string>()> selection, QWidget* parent)
    : QGroupBox(QStringLiteral("Image List"), parent), m_Names(style), m_Selection(std::move(selection)),
      m_List(new QListWidget(this))
{
    m_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* buttons = new QVBoxLayout;
    const std::pair<const char*, void (ImageListGroup::*)()> commands[] = {
        {"Set", &ImageListGroup::OnSet},
        {"Add", &ImageListGroup::OnAdd},
        {"Delete", &ImageListGroup::OnDelete},
        {"Clear", &ImageListGroup::OnClear},
    };
    for (const auto& [text, command] : commands) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        // A push button inside a QDialog is auto-default unless told otherwise, and Return could
        // then press it in place of OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, command);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_List, 1);
    layout->addLayout(buttons);
}

void ImageListGroup::OnSet()
{
    m_Names.Set(m_Selection());
    Show();
}

void ImageListGroup::OnAdd()
{
    m_Names.Add(m_Selection());
    Show();
}

void ImageListGroup::OnDelete()
{
    std::vector<int> rows;
    // The rows come in no promised order. They fit m_Names because Show rebuilt the list from it.
    for (const QModelIndex& index : m_List->selectionModel()->selectedRows())
        rows.push_back(index.row());
    m_Names.Remove(rows);
    Show();
}

void ImageListGroup::OnClear()
{
    m_Names.Clear();
    Show();
}

void ImageListGroup::Show()
{
    // This drops the selection too, so no row stays selected after a command.
    m_List->clear();
    for (const std::string& name : m_Names.Names())
        m_List->addItem(QString::fromStdString(name));
}

OutputFileGroup::OutputFileGroup(QString filter, QString suffix, QWidget* parent)
    : QGroupBox(QStringLiteral("Output Filename"), parent), m_Filter(std::move(filter)),
      m_Suffix(std::move(suffix)), m_Edit(new QLineEdit(this))
{
    // Captures this and reads the filter and suffix when called, so the function must not outlive
    // the group.
    m_Choose = [this] { return controls::AskSaveFileName(this, QString(), QString(), m_Filter, m_Suffix); };
    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &OutputFileGroup::OnBrowse);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_Edit, 1);
    layout->addWidget(browse);
}

std::string OutputFileGroup::Path() const
{
    return m_Edit->text().toStdString();
}

void OutputFileGroup::SetPath(const std::string& path)
{
    m_Edit->setText(QString::fromStdString(path));
}

void OutputFileGroup::OnBrowse()
{
    const QString chosen = m_Choose();
    // A cancelled dialog gives an empty string, and the path already in the edit stays.
    if (!chosen.isEmpty())
        m_Edit->setText(chosen);
}

} // namespace review
