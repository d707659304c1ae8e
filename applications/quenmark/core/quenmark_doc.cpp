#include "quenmark/core/quenmark_doc.h"

#include "platform/ui_service.h"
#include "quenmark/core/quenmark_view_core.h"
#include "quenmark/core/text_helpers.h"

namespace quenmark {

namespace {

// The user interface as the open sequence sees it: a stop message is preceded by a beep.
class BeepingUi final : public orbisk::UiService
{
public:
    BeepingUi(orbisk::UiService& ui, const std::function<void()>& beep) : m_Ui(ui), m_Beep(beep) {}

    int MessageBox(const orbisk::MessageBoxRequest& request) override
    {
        if ((request.flags & 0xF0) == orbisk::MB_ICONSTOP && m_Beep)
            m_Beep();
        return m_Ui.MessageBox(request);
    }
    void Report(int code, const std::string& text) override { m_Ui.Report(code, text); }
    using UiService::MessageBox;

private:
    orbisk::UiService& m_Ui;
    const std::function<void()>& m_Beep;
};

} // namespace

CQuenmarkDoc::CQuenmarkDoc() = default;
CQuenmarkDoc::~CQuenmarkDoc() = default;

bool CQuenmarkDoc::OnOpenDocument(const std::filesystem::path& testFile, orbisk::UiService& ui,
                                  const std::filesystem::path& hardwareFile,
                                  const std::function<void()>& beep)
{
    BeepingUi beeping(ui, beep);
    return m_Test.Open(testFile, beeping, hardwareFile) == kOpenOk;
}

std::string CQuenmarkDoc::GetTitle() const
{
    return TestNameFromPath(m_PathName.string());
}

IDataTab* CQuenmarkDoc::GetDataView() const
{
    return m_View ? m_View->GetDataView() : nullptr;
}

IImageTab* CQuenmarkDoc::GetImageView() const
{
    return m_View ? m_View->GetImageView() : nullptr;
}

IResultsTab* CQuenmarkDoc::GetResultsView() const
{
    return m_View ? m_View->GetResultsView() : nullptr;
}

} // namespace quenmark
