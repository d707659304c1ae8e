#pragma once

#include <QMdiSubWindow>

#include <functional>

namespace quenmark {

class CQuenmarkDoc;
class CQuenmarkView;
struct DataServices;

// The window of one open test in the main frame: its tab view. Closing it
// removes the view first, then lets the document go.
class CChildFrame final : public QMdiSubWindow
{
    Q_OBJECT
public:
    CChildFrame(CQuenmarkDoc& document, const DataServices& services,
                std::function<void(CQuenmarkDoc*)> closed, QWidget* parent = nullptr);

    CQuenmarkDoc& Document() const { return m_Document; }
    // Null once the window is closing.
    CQuenmarkView* View() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CQuenmarkDoc& m_Document;
    std::function<void(CQuenmarkDoc*)> m_Closed;
};

} // namespace quenmark
