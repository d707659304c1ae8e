#pragma once

#include "quenmark/core/quenmark_app.h"

#include <QPointer>
#include <QWidget>

namespace quenmark {

// The program's file dialogs.
class QtFileDialogService final : public FileDialogService
{
public:
    explicit QtFileDialogService(QWidget* parent) : m_Parent(parent) {}
    std::optional<std::filesystem::path> AskOpenFile(const OpenFileRequest& request) override;

private:
    QPointer<QWidget> m_Parent;
};

} // namespace quenmark
