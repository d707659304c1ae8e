/*
 * Builds a window that shows one curve fit. The constructor has MakeCurveFitDetails turn the fit
 * into texts once, then lays them out from top to bottom: type and equation, coefficients, end
 * points, and a grid of chart filters. The fit itself isn't kept, so the dialog goes on showing
 * the texts it was built with.
 */
#include "quenmark/data/curve_fit_details_dlg.h"

#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/data/data_look.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace quenmark {

namespace {

// The text can be selected and copied but not typed over, and the grey base sets the box apart
// from one that takes input. The parent owns the box.
QLineEdit* Box(QWidget* parent, const std::string& text)
{
    auto* box = new QLineEdit(QString::fromStdString(text), parent);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(238, 238, 238));
    box->setPalette(palette);
    return box;
}

} // namespace

CurveFitDetailsDlg::CurveFitDetailsDlg(const CurveFit& fit, int repeatCount, QWidget* parent)
    : controls::VeltraneColoredDialog(parent)
{
    setWindowTitle(QStringLiteral("Curve Fit"));
    ApplyDataLook(*this);
    const CurveFitDetails details = MakeCurveFitDetails(fit);
    auto* layout = new QGridLayout(this);
    m_Type = Box(this, details.type);
    m_Equation = Box(this, details.equation);
    layout->addWidget(new QLabel(QStringLiteral("Type"), this), 0, 0);
    layout->addWidget(m_Type, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Equation"), this), 1, 0);
    layout->addWidget(m_Equation, 1, 1, 1, 3);
    // All four pairs are made even when the fit has fewer coefficients, so no entry of the two
    // arrays stays null. They take layout rows 2 to 5, which is why the group of line points is
    // placed at row 6.
    for (size_t i = 0; i < 4; ++i) {
        m_CoefficientLabels[i] = new QLabel(QString::fromStdString(details.labels[i]), this);
        m_Coefficients[i] = Box(this, details.coefficients[i]);
        const int row = 2 + static_cast<int>(i);
        layout->addWidget(m_CoefficientLabels[i], row, 0);
        layout->addWidget(m_Coefficients[i], row, 1);
        // A hidden label and box take no room in the layout, so the line points move up under the
        // last coefficient shown.
        m_CoefficientLabels[i]->setVisible(details.rowShown[i]);
        m_Coefficients[i]->setVisible(details.rowShown[i]);
    }

    auto* points = new QGroupBox(QStringLiteral("Line Points"), this);
    auto* pointGrid = new QGridLayout(points);
    m_XAxisLabel = new QLabel(QString::fromStdString(details.xAxisName), points);
    m_YAxisLabel = new QLabel(QString::fromStdString(details.yAxisName), points);
    m_StartX = Box(points, details.startX);
    m_EndX = Box(points, details.endX);
    m_StartY = Box(points, details.startY);
    m_EndY = Box(points, details.endY);
    pointGrid->addWidget(new QLabel(QStringLiteral("Starting Point"), points), 0, 1, Qt::AlignCenter);
    pointGrid->addWidget(new QLabel(QStringLiteral("End Point"), points), 0, 2, Qt::AlignCenter);
    pointGrid->addWidget(m_XAxisLabel, 1, 0);
    pointGrid->addWidget(m_StartX, 1, 1);
    pointGrid->addWidget(m_EndX, 1, 2);
    pointGrid->addWidget(m_YAxisLabel, 2, 0);
    pointGrid->addWidget(m_StartY, 2, 1);
    pointGrid->addWidget(m_EndY, 2, 2);
    layout->addWidget(points, 6, 0, 1, 4);

    layout->addWidget(new QLabel(QStringLiteral("Chart Filters"), this), 7, 0);
    m_Filters = new CGridCtrl(this);
    m_Filters->setMinimumHeight(110);
    m_Filters->Settings().titleTips = false;
    m_Filters->SetRowCount(1);
    m_Filters->SetColumnCount(4);
    m_Filters->SetFixedRowCount(1);
    m_Filters->SetColumnWidth(1, 55);
    m_Filters->SetColumnWidth(3, 55);
    const char* const headings[] = {"Set", "Cycle", "Phase", "Repeat"};
    for (int col = 0; col < 4; ++col)
        m_Filters->SetItemText(0, col, headings[col]);
    // A width of 0 hides the column, while its cells are still filled below like the others, so
    // the column numbers stay the same with one repeat or several.
    if (repeatCount == 1)
        m_Filters->SetColumnWidth(3, 0);
    for (const auto& filter : details.filters) {
        // InsertRow puts the filter's first text in column 0 and returns the new row's index, so
        // the loop after it starts at column 1.
        const int row = m_Filters->InsertRow(filter[0]);
        for (int col = 1; col < 4; ++col)
            m_Filters->SetItemText(row, col, filter[static_cast<size_t>(col)]);
    }
    layout->addWidget(m_Filters, 8, 0, 1, 4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons, 9, 0, 1, 4);
    connect(buttons, &QDialogButtonBox::accepted, this, &CurveFitDetailsDlg::accept);
    resize(520, 480);
    m_Filters->ExpandColumnsToFit(true);
    m_Filters->Refresh();
}

} // namespace quenmark
