/*
 * Collects two point counts and offers them to a callback supplied at construction, which has the
 * last word on whether the dialog may close. OK leads to accept(), where the counts are checked
 * before the callback sees them. Cancel leads to reject(), which skips both the check and the
 * callback.
 */
#include "review/ui/create_grid_dlg.h"

#include "platform/ui_service.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace review {

namespace {

// A thousand points a side is a million points: beyond that the structure
// would not fit in memory before the user saw it.
constexpr int kMaxPoints = 1000;

// The range starts at 0, not 2, so a count that is too small can be typed and is then answered by
// the message in accept().
QSpinBox* CountBox(QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(0, kMaxPoints);
    box->setValue(9);
    return box;
}

} // namespace

CCreateGridDlg::CCreateGridDlg(QWidget* parent, orbisk::UiService& ui, std::string caption,
                               CreateGrid createGrid)
    : QDialog(parent), m_Ui(ui), m_Caption(std::move(caption)), m_CreateGrid(std::move(createGrid)),
      m_XPoints(CountBox(this)), m_YPoints(CountBox(this))
{
    setWindowTitle("Create Grid of Points");
    // Closing schedules deletion, so the dialog must be created with new, and a plain pointer to
    // it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* counts = new QFormLayout;
    counts->addRow("Number of X Points", m_XPoints);
    counts->addRow("Number of Y Points", m_YPoints);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCreateGridDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCreateGridDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(counts);
    layout->addWidget(new QLabel("Inside the Current Selection Rectangle", this));
    layout->addWidget(buttons);
}

void CCreateGridDlg::accept()
{
    const int x = m_XPoints->value();
    const int y = m_YPoints->value();
    if (x < 2 || y < 2) {
        m_Ui.MessageBox("Please Select at least 2 points per direction", m_Caption, orbisk::MB_OK);
        return;
    }
    // With no callback set, valid counts simply close the dialog. A callback returning false
    // leaves it open with both counts intact.
    if (m_CreateGrid && !m_CreateGrid(static_cast<unsigned>(x), static_cast<unsigned>(y)))
        return;
    QDialog::accept();
}

} // namespace review
