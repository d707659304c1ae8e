#pragma once

#include "quenmark/core/export_naming.h"

#include <QPointer>
#include <QWidget>

namespace quenmark {

// The program's save-as dialog: one file type, the suggested name filled in,
// the extension added when the user types none, a question before a file is replaced.
class QtSavePathChooser final : public SavePathChooser
{
public:
    explicit QtSavePathChooser(QWidget* parent) : m_Parent(parent) {}
    std::filesystem::path AskSavePath(const SavePathRequest& request) override;

private:
    QPointer<QWidget> m_Parent;
};

} // namespace quenmark
