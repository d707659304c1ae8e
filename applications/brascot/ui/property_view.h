#pragma once

#include <QScrollArea>
#include <QWidget>

class QTabBar;

namespace brascot {

// A page of a CPropertyView: a child window that may refuse to be shown or
// left, follows the view's updates and validates before the document is saved.
class CPropertyPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual bool CanActivate() { return true; }
    // The page checks its fields here.
    virtual bool CanDeactivate() { return true; }
    virtual void InitialUpdate() {}
    virtual void Update(QObject* /*sender*/, long /*hint*/, QObject* /*object*/) {}
    virtual bool Validate() { return true; }
};

// A scrolling view that shows one page per tab, like a property sheet inside a
// document view. The page being left and the page entered may refuse a
// switch, whether a tab was clicked or Ctrl+Tab / Ctrl+Page Down (next) or
// Ctrl+Shift+Tab / Ctrl+Page Up (previous) were pressed; those wrap around.
class CPropertyView : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kTabControlId = 29029;

    explicit CPropertyView(QWidget* parent = nullptr);

    // A tab with the caption; the view takes the page. The first page added is shown.
    void AddPage(const QString& caption, CPropertyPage* page);
    int GetPageCount() const;
    // Null for an index out of range.
    CPropertyPage* GetPage(int index) const;
    int GetCurrentPage() const { return m_CurrentPage; }
    // False when the index is out of range or the current page may not be
    // left or the new one not shown.
    bool SelectPage(int index);
    // Every page in tab order; false at the first that refuses. True without pages.
    bool ValidatePages();
    void OnInitialUpdate();
    void OnUpdate(QObject* sender, long hint, QObject* object);

    QTabBar* TabBar() const { return m_Tabs; }

    bool m_bSizeToPage = true;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void OnTabChanged(int index);
    void Show(int index);
    void Step(int direction);

    QWidget* m_Content = nullptr;
    QWidget* m_PageArea = nullptr;
    QTabBar* m_Tabs = nullptr;
    QList<CPropertyPage*> m_Pages;
    int m_CurrentPage = -1;
};

} // namespace brascot
