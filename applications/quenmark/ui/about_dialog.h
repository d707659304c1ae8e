#pragma once

#include "quenmark/core/quenmark_app.h"

#include <QDialog>

class QLabel;

namespace quenmark {

// "About Quenmark": the program's name, version and notice.
class CAboutDlg final : public QDialog
{
    Q_OBJECT
public:
    CAboutDlg(const AboutText& text, QWidget* parent = nullptr);
    QLabel* VersionLabel() const { return m_Version; }

private:
    QLabel* m_Version;
};

} // namespace quenmark
