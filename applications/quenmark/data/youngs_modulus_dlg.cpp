/*
 * Offers the names of one of two fit lists, chosen by the strain source in the combo box, and
 * hands the ticked ones to the sheet. A new source goes through OnStrainSourceChange, which
 * redraws the curve and refills the list with FillList. The ticks live in the list widget itself:
 * Names and CheckedNames read them back from its rows, and StoreSelection passes them on when the
 * wizard validates the page.
 */
#include "quenmark/data/youngs_modulus_dlg.h"

#include "quenmark/core/curve_fit_page_rules.h"
#include "quenmark/data/data_view.h"
#include "quenmark/data/material_modelling_sheet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace quenmark {

YoungsModulusDlg::YoungsModulusDlg(MaterialModellingSheet& sheet, int axis, const std::string& axisName,
                                   ModulusFits fits, const DataTable& table)
    : m_Sheet(sheet), m_Axis(axis), m_Fits(std::move(fits)),
      m_Title(new QLabel(QString::fromStdString(CurveFitPageTitle(axisName)), this)),
      m_List(new QListWidget(this)), m_Add(new QPushButton(QStringLiteral("Add New Curve Fit"), this)),
      m_Source(new QComboBox(this))
{
    setTitle(QStringLiteral("Stress Strain Curve Fitting"));
    for (const std::string& source : StrainSourceNames(table, axis))
        m_Source->addItem(QString::fromStdString(source));
    // Preselects the last source. With no sources the index is -1, which OnStrainSourceChange
    // answers with an empty list. This call does not emit activated, so the list stays unfilled
    // until initializePage.
    m_Source->setCurrentIndex(m_Source->count() - 1);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_Title, 0, 0, 1, 2);
    layout->addWidget(m_List, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Use Strain From:   "), this), 2, 0);
    layout->addWidget(m_Source, 2, 1);
    layout->addWidget(m_Add, 3, 0, 1, 2);
    connect(m_Source, &QComboBox::activated, this, [this] { OnStrainSourceChange(); });
    connect(m_Add, &QPushButton::clicked, this, [this] {
        m_Sheet.hide();
        emit m_Sheet.addCurveFitRequested();
    });
}

void YoungsModulusDlg::initializePage()
{
    // The list is filled on the first visit; later visits only show the curve again.
    if (!m_Initialized) {
        m_Initialized = true;
        OnStrainSourceChange();
        return;
    }
    ShowStressStrain();
}

void YoungsModulusDlg::ShowStressStrain()
{
    // Index 1 means measured strain here and in OnStrainSourceChange, so the order of the combo
    // box entries must match both. Without an active view nothing is drawn.
    if (CDataView* view = m_Sheet.ActiveDataView())
        view->ShowStressStrain(m_Axis, m_Source->currentIndex() == 1);
}

void YoungsModulusDlg::OnStrainSourceChange()
{
    ShowStressStrain();
    switch (m_Source->currentIndex()) {
    case 0:
        // Ticks made under the other source are not carried over.
        FillList(m_Fits.onStrain, {});
        break;
    case 1:
        FillList(m_Fits.onMeasuredStrain, {});
        break;
    default:
        m_List->clear();
    }
}

void YoungsModulusDlg::FillList(std::vector<std::string> names, const std::vector<std::string>& checked)
{
    SortIgnoringCase(names);
    m_List->clear();
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), m_List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool tick = std::find(checked.begin(), checked.end(), name) != checked.end();
        // Qt draws a check box only for an item that has a check state, so unticked items need one
        // set too.
        item->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<std::string> YoungsModulusDlg::Names() const
{
    std::vector<std::string> names;
    for (int i = 0; i < m_List->count(); ++i)
        names.push_back(m_List->item(i)->text().toStdString());
    return names;
}

std::vector<std::string> YoungsModulusDlg::CheckedNames() const
{
    std::vector<std::string> names;
    for (int i = 0; i < m_List->count(); ++i)
        if (m_List->item(i)->checkState() == Qt::Checked)
            names.push_back(m_List->item(i)->text().toStdString());
    return names;
}

void YoungsModulusDlg::AddCheckedCurveFit(const std::string& name)
{
    // Both lists are copied out before FillList clears the widget. With A ticked and C unticked,
    // adding B gives the rows A, B, C with A and B ticked.
    std::vector<std::string> names = Names();
    std::vector<std::string> checked = CheckedNames();
    names.push_back(name);
    checked.push_back(name);
    FillList(std::move(names), checked);
}

void YoungsModulusDlg::StoreSelection()
{
    m_Sheet.StoreSelection(m_Axis, CheckedNames());
}

bool YoungsModulusDlg::validatePage()
{
    StoreSelection();
    // True lets the wizard move on, even with nothing ticked.
    return true;
}

} // namespace quenmark
