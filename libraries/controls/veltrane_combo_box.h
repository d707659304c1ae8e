#pragma once

#include <QComboBox>

namespace controls {

// The analysis program's combo box: Enter drops the keyboard focus, and the
// key goes on to the dialog.
class VeltraneComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit VeltraneComboBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace controls
