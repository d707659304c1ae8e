#pragma once

#include "quenmark/core/data_view_rules.h"
#include "quenmark/core/material_results.h"
#include "quenmark/core/tool_slot.h"

#include <QWizard>

#include <functional>
#include <vector>

class QComboBox;

namespace orbisk {
class UiService;
}

namespace quenmark {

class CDataView;
class CQuenmarkDoc;
class YoungsModulusDlg;

// "Material Modelling", the modeless wizard of the active test: the material
// model, the specimen dimensions, then a curve-fit page per axis. Finish
// computes the material results on the active test's Data tab; Finish and
// Cancel close it.
class MaterialModellingSheet final : public QWizard, public CurveFitListener
{
    Q_OBJECT
public:
    // `candidates` holds the modulus fits of each axis in axis order;
    // `activeView` answers the active test's Data tab.
    MaterialModellingSheet(CQuenmarkDoc& document, orbisk::UiService& ui, std::vector<ModulusFits> candidates,
                           std::function<CDataView*()> activeView, QWidget* parent = nullptr);

    void SetMaterialModel(int model, const CurveFitSelection& selection);
    int GetMaterialModel() const { return m_Model; }
    const CurveFitSelection& GetSelection() const { return m_Selection; }
    void StoreSelection(int axis, const std::vector<std::string>& names) { m_Selection[axis] = names; }
    CDataView* ActiveDataView() const { return m_ActiveView ? m_ActiveView() : nullptr; }
    // The add-curve-fit dialog made a fit: ticked on the curve-fit page shown,
    // and the sheet comes back.
    void OnCurveFitCreated(const std::string& name) override;
    // The page of an axis; null when there is none.
    YoungsModulusDlg* CurveFitPage(int axis) const;

    void accept() override;
    // Finish and Cancel: the first graph back on the axes the user had; Finish
    // then computes the results.
    void done(int result) override;

signals:
    // "Add New Curve Fit": the sheet has hidden itself for the add-curve-fit dialog.
    void addCurveFitRequested();

private:
    int m_Model = -1;
    CurveFitSelection m_Selection;
    std::function<CDataView*()> m_ActiveView;
    std::vector<YoungsModulusDlg*> m_CurveFitPages;
    // The first graph's x and y when the sheet opened: its pages show stress against strain on it.
    std::string m_KeptX;
    std::string m_KeptY;
    // The test's set-up saves by then: whether a save during the sheet took its passing axes.
    int m_KeptSetUpSaves = 0;
};

// The first page: the material model ("Linear Elastic" only).
class MaterialModellingDlg final : public QWizardPage
{
    Q_OBJECT
public:
    explicit MaterialModellingDlg(MaterialModellingSheet& sheet);
    QComboBox* ModelList() const { return m_Models; }
    bool validatePage() override;

private:
    MaterialModellingSheet& m_Sheet;
    QComboBox* m_Models;
};

} // namespace quenmark
