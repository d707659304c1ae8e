#pragma once

#include "quenmark/core/quenmark_app.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace quenmark {

// The file a path that Qt shows names: its bytes as the file system holds
// them, also for a name that is no UTF-8, which Qt cannot show unchanged.
std::filesystem::path PathOnDisk(const QString& path);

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
