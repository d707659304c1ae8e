/*
 * Builds the wizard's pages, collects the model and the ticked fits from them, and on Finish
 * passes both to the active Data tab to compute the results. Pages write into the sheet through
 * its setters when they are validated, and done() reads what they left. The constructor notes the
 * first graph's axes and done() puts them back on Finish and on Cancel. The tab is asked for anew
 * at each use and may be null, in which case nothing is restored or computed.
 */
#include "quenmark/data/material_modelling_sheet.h"

#include "quenmark/core/quenmark_doc.h"
#include "quenmark/data/data_view.h"
#include "quenmark/data/specimen_dimensions_page.h"
#include "quenmark/data/test_data_graph.h"
#include "quenmark/data/youngs_modulus_dlg.h"

#include <QComboBox>
#include <QFormLayout>

namespace quenmark {

MaterialModellingSheet::MaterialModellingSheet(CQuenmarkDoc& document, orbisk::UiService& ui,
                                               std::vector<ModulusFits> candidates,
                                               std::function<CDataView*()> activeView, QWidget* parent)
    : QWizard(parent), m_ActiveView(std::move(activeView))
{
    setWindowTitle(QStringLiteral("Material Modelling"));
    // Read before a page is created, while the graph still has the user's axes. Without a tab both
    // names stay empty, which done() takes as nothing to restore.
    if (CDataView* view = ActiveDataView()) {
        m_KeptX = view->Graph(0)->GetXAxisName();
        m_KeptY = view->Graph(0)->GetYAxisName();
        m_KeptSetUpSaves = view->SetUpSaves();
    }
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, false);
    resize(500, 375);
    addPage(new MaterialModellingDlg(*this));
    addPage(new SpecimenDimensionsPage(document, ui, [this] { return ActiveDataView(); }));
    const std::vector<std::string> names = document.Test().GetAxisNames();
    // The document's axis count decides the number of pages; shorter lists are filled up with an
    // empty name or no fits. With two axes and one entry in candidates, axis 1 gets a page without
    // fits.
    for (int axis = 0; axis < document.GetAxisCount(); ++axis) {
        const std::string name =
            axis < static_cast<int>(names.size()) ? names[static_cast<size_t>(axis)] : "";
        ModulusFits fits = axis < static_cast<int>(candidates.size()) ? candidates[static_cast<size_t>(axis)]
                                                                      : ModulusFits{};
        auto* page = new YoungsModulusDlg(*this, axis, name, std::move(fits), document.Test().GetDataTable());
        // The wizard owns the page once it is added; this list only finds it by axis number, so
        // pages must be appended in axis order.
        m_CurveFitPages.push_back(page);
        addPage(page);
    }
}

// Replaces the ticks of all axes at once, whereas StoreSelection changes those of one axis.
void MaterialModellingSheet::SetMaterialModel(int model, const CurveFitSelection& selection)
{
    m_Model = model;
    m_Selection = selection;
}

YoungsModulusDlg* MaterialModellingSheet::CurveFitPage(int axis) const
{
    return axis >= 0 && axis < static_cast<int>(m_CurveFitPages.size())
               ? m_CurveFitPages[static_cast<size_t>(axis)]
               : nullptr;
}

void MaterialModellingSheet::OnCurveFitCreated(const std::string& name)
{
    // On another kind of page the name is not ticked anywhere, but the sheet is shown again either
    // way.
    if (auto* page = qobject_cast<YoungsModulusDlg*>(currentPage()))
        page->AddCheckedCurveFit(name);
    show();
}

// A page that refuses keeps the sheet open, with the graph's axes and the results untouched.
void MaterialModellingSheet::accept()
{
    // The last page stores its ticks first.
    if (!validateCurrentPage())
        return;
    QWizard::accept();
}

void MaterialModellingSheet::done(int result)
{
    CDataView* view = ActiveDataView();
    if (view && !m_KeptX.empty() && !m_KeptY.empty())
        view->RestoreFirstGraphAxes(m_KeptX, m_KeptY, m_KeptSetUpSaves);
    // The results are computed on the user's axes, so that the set-up they
    // save holds those.
    if (view && result == QDialog::Accepted)
        view->ComputeMaterialResults(m_Model, m_Selection, true);
    QWizard::done(result);
}

MaterialModellingDlg::MaterialModellingDlg(MaterialModellingSheet& sheet)
    : m_Sheet(sheet), m_Models(new QComboBox(this))
{
    setTitle(QStringLiteral("Material Modelling"));
    // The list index is passed on as the model number, so an added model must stand at the index
    // equal to its constant.
    m_Models->addItem(QString::fromStdString(MaterialModelName(kLinearElastic)));
    m_Models->setCurrentIndex(0);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Material Model"), m_Models);
}

bool MaterialModellingDlg::validatePage()
{
    if (m_Models->currentIndex() < 0)
        return false;
    // The empty selection means that going back to this page and pressing Next drops the stored
    // ticks until the curve-fit pages are validated again.
    m_Sheet.SetMaterialModel(m_Models->currentIndex(), {});
    return true;
}

} // namespace quenmark
