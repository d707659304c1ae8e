#pragma once

#include <QDialog>

namespace controls {

// Gives a dialog the analysis program's light look: background 0xFAFAFA for
// the dialog and its fields, read-only edits 0xEEEEEE with black text. For
// dialogs that both programs show, the analysis program applies it to its own.
void ApplyVeltraneColors(QWidget& dialog);

// The base of the analysis program's dialogs: a QDialog with that look.
class VeltraneColoredDialog : public QDialog
{
    Q_OBJECT
public:
    explicit VeltraneColoredDialog(QWidget* parent = nullptr);
};

} // namespace controls
