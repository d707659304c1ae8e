#pragma once

#include "controls/veltrane_colored_dialog.h"

class QPushButton;

namespace quenmark {

// "Primary (A) and Auxiliary (B) Image Layout": one button per arrangement of
// the two image windows, the current one pressed in. A click writes its code
// into the caller's and closes the dialog; closing it otherwise leaves the code.
class ImageLayoutDlg final : public controls::VeltraneColoredDialog
{
    Q_OBJECT
public:
    ImageLayoutDlg(int& layoutCode, QWidget* parent = nullptr);

    QPushButton* LayoutButton(int code) const;

private:
    void Choose(int code);

    int& m_LayoutCode;
};

} // namespace quenmark
