#pragma once

#include "controls/veltrane_colored_dialog.h"

#include <array>

class QToolButton;

namespace quenmark {

// "Graph Layout": how many graphs the Data tab shows, one to four. A click on
// a button chooses its count and closes the dialog.
class DataLayoutDlg final : public controls::VeltraneColoredDialog
{
    Q_OBJECT
public:
    explicit DataLayoutDlg(int count, QWidget* parent = nullptr);

    int GetCount() const { return m_Count; }
    // The button of n graphs (1 to 4).
    QToolButton* Button(int count) const { return m_Buttons[static_cast<size_t>(count - 1)]; }

private:
    int m_Count;
    std::array<QToolButton*, 4> m_Buttons{};
};

} // namespace quenmark
