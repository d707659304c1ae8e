#pragma once

#include "brascot/core/app_dialogs.h"

#include <QObject>

class QWidget;

namespace brascot {

class CBrascotApp;

// The application's dialogs on Qt, modal over the main frame. It lives with
// the frame and offers itself to the application while it does.
class QtAppDialogs final : public QObject, public AppDialogs
{
public:
    QtAppDialogs(CBrascotApp& app, QWidget* frame);
    ~QtAppDialogs() override;

    bool AskNewTest(NewTestModel& model) override;
    std::filesystem::path AskTestFile(const std::filesystem::path& folder) override;
    std::optional<std::vector<std::string>> AskImportSelection(const std::filesystem::path& folder) override;
    void ShowAbout() override;

private:
    CBrascotApp& m_App;
    QWidget* m_Frame;
};

} // namespace brascot
