/*
 * Lets the user settle where a results export goes and hands back a path, without writing a file
 * itself. The path edit holds the only state: the constructor fills it with a numbered proposal,
 * Browse may overwrite it, and OK checks it, puts the confirmed path back and closes. The proposal
 * and Browse show paths without extension, since OK supplies it.
 */
#include "quenmark/data/export_results_dlg.h"

#include "quenmark/core/export_naming.h"
#include "quenmark/data/data_look.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quenmark {

namespace {

const char* const kBaseName = "Results";
const char* const kExtension = "csv";

} // namespace

ExportResultsDlg::ExportResultsDlg(const std::filesystem::path& defaultFolder, orbisk::UiService& ui,
                                   SavePathChooser& chooser, QWidget* parent)
    : QDialog(parent), m_DefaultFolder(defaultFolder), m_Ui(ui), m_Chooser(chooser),
      m_Type(new QComboBox(this)), m_Path(new QLineEdit(this)),
      m_Browse(new QPushButton(QStringLiteral("Browse"), this))
{
    setWindowTitle(QStringLiteral("Export Results"));
    ApplyDataLook(*this);
    m_Type->addItem(QStringLiteral("CSV"));
    m_Type->setCurrentIndex(0);
    m_Path->setMinimumWidth(360);
    m_Path->setText(QString::fromStdString(
        StripExtension(UniqueNumberedFileName(m_DefaultFolder, kBaseName, kExtension)).string()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Export Type"), this), 0, 0);
    layout->addWidget(m_Type, 0, 1);
    layout->addWidget(m_Path, 1, 0, 1, 2);
    layout->addWidget(m_Browse, 1, 2);
    layout->addWidget(buttons, 2, 0, 1, 3);
    connect(m_Browse, &QPushButton::clicked, this, &ExportResultsDlg::OnBrowse);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportResultsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExportResultsDlg::reject);
}

// Reads the edit as it stands, so the extension is certain only once accept() has succeeded.
std::filesystem::path ExportResultsDlg::GetPath() const
{
    return m_Path->text().toStdString();
}

void ExportResultsDlg::OnBrowse()
{
    // A further entry in the type box would make Browse do nothing until it is handled here.
    if (m_Type->currentText() != QStringLiteral("CSV"))
        return;
    const std::filesystem::path chosen =
        ChooseSavePath(m_Chooser, m_DefaultFolder, kBaseName, kExtension, "Set Export Directory");
    // An empty path means the chooser was cancelled, so the text already in the edit stays.
    if (!chosen.empty())
        m_Path->setText(QString::fromStdString(StripExtension(chosen).string()));
}

void ExportResultsDlg::accept()
{
    const auto path = ConfirmExportPath(m_Path->text().toStdString(), kExtension, m_Ui);
    // Returning before QDialog::accept() keeps the dialog open with the user's text unchanged, for
    // another try.
    if (!path)
        return;
    // Must come before closing, because GetPath() reads this text: "report" typed here is returned
    // as "report.csv".
    m_Path->setText(QString::fromStdString(path->string()));
    QDialog::accept();
}

} // namespace quenmark
