#include "controls/select_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace controls {

CSelectDialog::CSelectDialog(const QString& folder, const QStringList& nameFilters, QWidget* parent)
    : QDialog(parent), m_Model(new QFileSystemModel(this)), m_View(new QListView(this)),
      m_Location(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Open"));
    // Folders always show; files only when they match (in any letter case).
    m_Model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    m_Model->setNameFilters(nameFilters);
    m_Model->setNameFilterDisables(false);
    m_Model->setReadOnly(true);
    m_Model->setRootPath(QDir::rootPath());
    m_View->setModel(m_Model);
    m_View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_View->setViewMode(QListView::ListMode);
    m_View->setResizeMode(QListView::Adjust);
    connect(m_View, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_Model->isDir(index))
            SetCurrentFolder(m_Model->filePath(index));
    });

    auto* up = new QToolButton(this);
    up->setText(QStringLiteral("Up"));
    up->setToolTip(QStringLiteral("The folder above"));
    connect(up, &QToolButton::clicked, this, [this] {
        QDir above(CurrentFolder());
        if (above.cdUp())
            SetCurrentFolder(above.absolutePath());
    });
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Look in:"), this));
    top->addWidget(m_Location, 1);
    top->addWidget(up);

    auto* buttons = new QDialogButtonBox(this);
    m_Select = buttons->addButton(QStringLiteral("Select"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_Select->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_View, 1);
    layout->addWidget(buttons);
    resize(560, 380);
    SetCurrentFolder(folder);
}

QString CSelectDialog::CurrentFolder() const
{
    return m_Model->filePath(m_View->rootIndex());
}

void CSelectDialog::SetCurrentFolder(const QString& folder)
{
    const QString path = QDir(folder).exists() ? QDir(folder).absolutePath() : QDir::homePath();
    m_View->setRootIndex(m_Model->index(path));
    m_View->clearSelection();
    m_Location->setText(QDir::toNativeSeparators(path));
}

void CSelectDialog::accept()
{
    // One entry a file: the model's other columns (size, type, date) do not count.
    QStringList chosen;
    for (const QModelIndex& index : m_View->selectionModel()->selectedIndexes()) {
        if (index.column() == 0)
            chosen << m_Model->filePath(index);
    }
    if (chosen.isEmpty())
        return;
    m_Selected = chosen;
    std::sort(m_Selected.begin(), m_Selected.end());
    QDialog::accept();
}

} // namespace controls
