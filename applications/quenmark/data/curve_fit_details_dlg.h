#pragma once

#include "controls/veltrane_colored_dialog.h"
#include "quenmark/core/curve_fit_details.h"

#include <array>

class QLabel;
class QLineEdit;

namespace quenmark {

class CGridCtrl;

// "Curve Fit": a fit's kind, equation, coefficients, end points and the chart
// filters it was made with. It only shows.
class CurveFitDetailsDlg final : public controls::VeltraneColoredDialog
{
    Q_OBJECT
public:
    // One repeat in the test hides the filters' Repeat column.
    CurveFitDetailsDlg(const CurveFit& fit, int repeatCount, QWidget* parent = nullptr);

    QLineEdit* m_Type;
    QLineEdit* m_Equation;
    std::array<QLabel*, 4> m_CoefficientLabels{};
    std::array<QLineEdit*, 4> m_Coefficients{};
    QLabel* m_XAxisLabel;
    QLabel* m_YAxisLabel;
    QLineEdit* m_StartX;
    QLineEdit* m_EndX;
    QLineEdit* m_StartY;
    QLineEdit* m_EndY;
    CGridCtrl* m_Filters;
};

} // namespace quenmark
