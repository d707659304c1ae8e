#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QSpinBox;

namespace orbisk {
class UiService;
}

namespace review {

// "Create Grid of Points": the number of points across and down the current
// selection rectangle. Modeless; OK hands both counts to the owner's callback
// and closes, unless either is below 2 or the owner built nothing (it says
// why). Deletes itself when closed.
class CCreateGridDlg : public QDialog
{
    Q_OBJECT
public:
    using CreateGrid = std::function<bool(unsigned xPoints, unsigned yPoints)>;

    CCreateGridDlg(QWidget* parent, orbisk::UiService& ui, std::string caption, CreateGrid createGrid);

    QSpinBox* XPoints() const { return m_XPoints; }
    QSpinBox* YPoints() const { return m_YPoints; }

    void accept() override;

private:
    orbisk::UiService& m_Ui;
    std::string m_Caption;
    CreateGrid m_CreateGrid;
    QSpinBox* m_XPoints;
    QSpinBox* m_YPoints;
};

} // namespace review
