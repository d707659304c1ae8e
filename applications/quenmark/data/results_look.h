#pragma once

#include "quenmark/core/results_texts.h"

#include <QString>

#include <vector>

class QLabel;
class QToolButton;
class QWidget;

namespace quenmark {

class CGridCtrl;

// The panels of the Results tab: a light background, a bold title and a
// small close button in the top right corner.
void StyleResultsPanel(QWidget* panel);
QLabel* MakePanelTitle(const QString& text, int pointSize, QWidget* parent);
QToolButton* MakePanelCloseButton(QWidget* parent);
// The title centred at the top, 1.3 times its text wide; the close button in the corner.
void PlaceTitleAndClose(QLabel* title, QToolButton* close, int clientWidth);
// A read-only table of two columns, a row each, the cells centred.
void FillResultGrid(CGridCtrl& grid, const std::vector<ResultRow>& rows);

} // namespace quenmark
