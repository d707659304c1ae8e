/*
 * Keeps the dialog's widgets and a form object in step: control texts are copied into the form,
 * the form judges them, and accepted points are copied back. A click on a graph arrives through
 * SetPointFromGraph, while OK runs accept, which asks for the current Data tab, checks the range
 * against one graph's x axis and has that tab create the fit. Both paths call ReadControls first,
 * because the form knows nothing of what was typed until then.
 */
#include "quenmark/data/add_curve_fit_dlg.h"

#include "platform/ui_service.h"
#include "quenmark/data/data_look.h"
#include "quenmark/data/data_view.h"
#include "quenmark/data/test_data_graph.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quenmark {

namespace {
// Its refusals ask for other input: they carry the dialog's name, not "Error".
constexpr const char* kCaption = "Add Curve Fit";
} // namespace

AddCurveFitDlg::AddCurveFitDlg(orbisk::UiService& ui, std::function<CDataView*()> activeView, QWidget* parent)
    : controls::VeltraneColoredDialog(parent), m_Type(new QComboBox(this)), m_Start(new QLineEdit(this)),
      m_PickStart(new QToolButton(this)), m_End(new QLineEdit(this)), m_PickEnd(new QToolButton(this)),
      m_Name(new QLineEdit(this)), m_Ui(ui), m_ActiveView(std::move(activeView))
{
    setWindowTitle(QString::fromLatin1(kCaption));
    ApplyDataLook(*this);
    // ReadControls stores the combo's index as the kind, so the entries have to stay in the order
    // of the kind values, with no gaps and the first at 0.
    for (int kind = CurveFitLinear; kind <= CurveFitLogarithmic; ++kind)
        m_Type->addItem(QString::fromStdString(CurveFitKindName(kind)));
    m_Type->setCurrentIndex(0);
    const QIcon pick = style()->standardIcon(QStyle::SP_ArrowDown);
    m_PickStart->setIcon(pick);
    m_PickStart->setToolTip(QStringLiteral("Set Starting Point By Click"));
    m_PickEnd->setIcon(pick);
    m_PickEnd->setToolTip(QStringLiteral("Stop"));
    for (QToolButton* button : {m_PickStart, m_PickEnd})
        button->setCheckable(true);
    // A click on a button that is already on would toggle it off, so the handler switches it on
    // again and the other one off. Calling setChecked does not emit clicked, so neither handler
    // sets off the other.
    connect(m_PickStart, &QToolButton::clicked, this, [this] {
        m_Form.OnPickStartPoint();
        m_PickStart->setChecked(true);
        m_PickEnd->setChecked(false);
    });
    connect(m_PickEnd, &QToolButton::clicked, this, [this] {
        m_Form.OnPickEndPoint();
        m_PickEnd->setChecked(true);
        m_PickStart->setChecked(false);
    });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Type"), this), 0, 0);
    grid->addWidget(m_Type, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("X Axis"), this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Start Point"), this), 2, 0);
    grid->addWidget(m_Start, 2, 1);
    grid->addWidget(m_PickStart, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("X Axis"), this), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("End Point"), this), 4, 0);
    grid->addWidget(m_End, 4, 1);
    grid->addWidget(m_PickEnd, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("Curve Fit Name"), this), 5, 0);
    grid->addWidget(m_Name, 5, 1, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AddCurveFitDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AddCurveFitDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void AddCurveFitDlg::ReadControls()
{
    m_Form.startText = m_Start->text().toStdString();
    m_Form.endText = m_End->text().toStdString();
    m_Form.name = m_Name->text().toStdString();
    m_Form.kind = m_Type->currentIndex();
}

// Writes back the two points alone; the name and the type go from the controls to the form and not
// the other way.
void AddCurveFitDlg::WriteControls()
{
    m_Start->setText(QString::fromStdString(m_Form.startText));
    m_End->setText(QString::fromStdString(m_Form.endText));
}

void AddCurveFitDlg::SetPointFromGraph(double x, int graph)
{
    // Takes the typed texts in before the form changes one of them. With "5" just typed as the end
    // and a click for the start, WriteControls would otherwise put an older end text over the "5".
    ReadControls();
    const std::string message = m_Form.SetPointFromGraph(x, graph);
    if (!message.empty()) {
        m_Ui.MessageBox(message, kCaption, orbisk::MB_OK);
        return;
    }
    WriteControls();
}

void AddCurveFitDlg::accept()
{
    ReadControls();
    // Asked for at each OK rather than kept, so the fit goes to the test that is active now.
    // Without one the dialog closes as cancelled, with no message.
    CDataView* view = m_ActiveView ? m_ActiveView() : nullptr;
    if (!view) {
        QDialog::reject();
        return;
    }
    const TestDataGraph& graph = *view->Graph(m_Form.ResolveGraph(view->GetActiveGraph()));
    std::string message;
    // An empty result means refused, and `message` then holds the text to show.
    const std::optional<CurveFitRange> range =
        m_Form.Validate(graph.GetXAxisMin(), graph.GetXAxisMax(), message);
    if (!range) {
        m_Ui.MessageBox(message, kCaption, orbisk::MB_OK);
        return;
    }
    if (view->CreateCurveFit(*range) != 0)
        return;
    // The signal follows the close, and is sent only if the tab's fit rows now hold the name.
    QDialog::accept();
    if (view->FitRows().IsNameInUse(range->name))
        emit curveFitCreated(QString::fromStdString(range->name));
}

} // namespace quenmark
