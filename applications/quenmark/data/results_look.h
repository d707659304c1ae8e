#pragma once

#include "quenmark/core/results_texts.h"

#include <QSize>
#include <QString>

#include <filesystem>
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
// The room a panel's title takes at its top.
constexpr int kPanelTitleHeight = 40;
// The title centred at the top, 1.3 times its text wide; the close button in the corner.
void PlaceTitleAndClose(QLabel* title, QToolButton* close, int clientWidth);
// A read-only table of two columns, a row each, the cells centred.
void FillResultGrid(CGridCtrl& grid, const std::vector<ResultRow>& rows);
// Rows share the room's height and columns its width, none smaller than its
// text: the sizes come from the room given, not from the table's window,
// which a panel not yet shown has not laid out.
void FitResultGrid(CGridCtrl& grid, QSize room);
// The room a result table needs to show every row and column whole: columns
// as wide as their texts, rows as high, and the table's frame.
QSize ResultGridNeed(CGridCtrl& grid);

// The program's status line says where an export went.
void TellExportWritten(QWidget* from, const std::filesystem::path& path);

} // namespace quenmark
