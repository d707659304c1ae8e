#pragma once

#include <QLineEdit>

namespace controls {

// The analysis program's edit: Enter or Escape drops the keyboard focus, which
// commits the value, and the key still goes on to the dialog (its default
// button, or Cancel). White, or light grey when read-only; inside a coloured
// dialog the dialog's look applies.
class CVeltraneEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CVeltraneEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateColors();
};

} // namespace controls
