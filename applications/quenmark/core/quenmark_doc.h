#pragma once

#include "quenmark/core/stored_test.h"

#include <filesystem>
#include <functional>
#include <string>

namespace orbisk {
class UiService;
}

namespace quenmark {

class CQuenmarkViewCore;
class IDataTab;
class IImageTab;
class IResultsTab;

// The analysis program's test document: one open stored test and the window
// that shows it. Opening may run on a worker: it touches nothing but the
// document and asks the user through the UI service. There is no reload:
// opening a test again makes a new document.
class CQuenmarkDoc
{
public:
    CQuenmarkDoc();
    ~CQuenmarkDoc();
    CQuenmarkDoc(const CQuenmarkDoc&) = delete;
    CQuenmarkDoc& operator=(const CQuenmarkDoc&) = delete;

    // The open sequence of a stored test (collection, axis information, phase
    // timing, data table, tracked points, images, tracking sets, specimen logs).
    // The two stop messages (hardware file, collection) sound `beep` first.
    bool OnOpenDocument(const std::filesystem::path& testFile, orbisk::UiService& ui,
                        const std::filesystem::path& hardwareFile, const std::function<void()>& beep);

    const std::filesystem::path& GetPathName() const { return m_PathName; }
    void SetPathName(const std::filesystem::path& path) { m_PathName = path; }
    // The test name, as the window's title shows it.
    std::string GetTitle() const;
    StoredTest& Test() { return m_Test; }
    const StoredTest& Test() const { return m_Test; }
    int GetAxisCount() const { return m_Test.GetAxisCount(); }
    bool IsModified() const { return m_Modified; }
    void SetModifiedFlag(bool modified) { m_Modified = modified; }

    // The tab view of its window; null while it has none.
    void SetView(CQuenmarkViewCore* view) { m_View = view; }
    CQuenmarkViewCore* GetView() const { return m_View; }
    IDataTab* GetDataView() const;
    IImageTab* GetImageView() const;
    IResultsTab* GetResultsView() const;

private:
    StoredTest m_Test;
    std::filesystem::path m_PathName;
    bool m_Modified = false;
    CQuenmarkViewCore* m_View = nullptr;
};

} // namespace quenmark
