#pragma once

#include "quenmark/core/data_view_rules.h"

#include <QWizardPage>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace quenmark {

class DataTable;
class MaterialModellingSheet;

// "Stress Strain Curve Fitting" of one axis: the stress-strain fits to tick,
// from grip displacements or from strain measured on images, the first graph
// of the Data tab showing the matching curve. Next and Finish store the ticks
// as the axis's selection.
class YoungsModulusDlg final : public QWizardPage
{
    Q_OBJECT
public:
    YoungsModulusDlg(MaterialModellingSheet& sheet, int axis, const std::string& axisName, ModulusFits fits,
                     const DataTable& table);

    int GetAxis() const { return m_Axis; }
    void initializePage() override;
    bool validatePage() override;
    // The ticked names in list order become the sheet's selection for the axis.
    void StoreSelection();
    // A new fit: in the list at its place, ticked.
    void AddCheckedCurveFit(const std::string& name);
    // The names in list order, and those ticked.
    std::vector<std::string> Names() const;
    std::vector<std::string> CheckedNames() const;

    QLabel* Title() const { return m_Title; }
    QListWidget* List() const { return m_List; }
    QComboBox* StrainSource() const { return m_Source; }
    QPushButton* AddButton() const { return m_Add; }

private:
    void OnStrainSourceChange();
    void ShowStressStrain();
    void FillList(std::vector<std::string> names, const std::vector<std::string>& checked);

    MaterialModellingSheet& m_Sheet;
    int m_Axis;
    ModulusFits m_Fits;
    bool m_Initialized = false;
    QLabel* m_Title;
    QListWidget* m_List;
    QPushButton* m_Add;
    QComboBox* m_Source;
};

} // namespace quenmark
