#pragma once

#include <QDialog>

class QLabel;

namespace brascot {

// "About Torvanel": the program's picture, its version and a notice line.
class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* Picture() const { return m_Picture; }
    QLabel* Version() const { return m_Version; }

private:
    QLabel* m_Picture;
    QLabel* m_Version;
};

} // namespace brascot
