/*
 * Stacks a tab bar over a page area inside a scroll area and keeps at most one page visible and
 * enabled. Tab clicks arrive through OnTabChanged and shortcuts through Step; both go to
 * SelectPage, which asks the pages and only then lets Show swap them. m_CurrentPage is the state
 * they share, with -1 for no page yet. m_Pages and the tabs must keep the same order, since one
 * index serves both.
 */
#include "brascot/ui/property_view.h"

#include <QKeySequence>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace brascot {

CPropertyView::CPropertyView(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    m_Content = new QWidget;
    auto* layout = new QVBoxLayout(m_Content);
    // The tab control sits 4 pixels below the top, the page 2 pixels inside it.
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(0);
    m_Tabs = new QTabBar(m_Content);
    m_Tabs->setFocusPolicy(Qt::NoFocus);
    m_Tabs->setExpanding(false);
    m_Tabs->setProperty("controlId", kTabControlId);
    layout->addWidget(m_Tabs);
    m_PageArea = new QWidget(m_Content);
    auto* pages = new QVBoxLayout(m_PageArea);
    pages->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_PageArea, 1);
    setWidget(m_Content);
    connect(m_Tabs, &QTabBar::currentChanged, this, &CPropertyView::OnTabChanged);

    // The shortcuts work only while the focus is on the view or a widget inside it, so two views
    // in one window do not compete for the keys.
    const auto keys = [this](std::initializer_list<QKeySequence> sequences, int direction) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(QList<QKeySequence>(sequences));
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, direction] { Step(direction); });
    };
    keys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    // Qt usually turns Shift+Tab into Backtab, so both forms are bound.
    keys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
         -1);
}

void CPropertyView::AddPage(const QString& caption, CPropertyPage* page)
{
    page->setParent(m_PageArea);
    m_PageArea->layout()->addWidget(page);
    page->hide();
    page->setEnabled(false);
    m_Pages.append(page);
    {
        // Adding the first tab makes it current and would emit currentChanged. With the signal
        // blocked, Show(0) below brings up the first page without asking its CanActivate.
        const QSignalBlocker quiet(m_Tabs);
        m_Tabs->addTab(caption);
    }
    if (m_CurrentPage < 0)
        Show(0);
}

int CPropertyView::GetPageCount() const
{
    return m_Tabs->count();
}

CPropertyPage* CPropertyView::GetPage(int index) const
{
    return index >= 0 && index < m_Pages.size() ? m_Pages[index] : nullptr;
}

bool CPropertyView::SelectPage(int index)
{
    CPropertyPage* next = GetPage(index);
    if (next == nullptr)
        return false;
    // The page being left is asked before the one entered, and a refusal leaves the current page
    // in place. Choosing the current page again asks it too, but then skips Show.
    if (CPropertyPage* current = GetPage(m_CurrentPage); current != nullptr && !current->CanDeactivate())
        return false;
    if (!next->CanActivate())
        return false;
    if (index != m_CurrentPage)
        Show(index);
    return true;
}

bool CPropertyView::ValidatePages()
{
    for (CPropertyPage* page : m_Pages)
        if (!page->Validate())
            return false;
    return true;
}

void CPropertyView::OnInitialUpdate()
{
    for (CPropertyPage* page : m_Pages)
        page->InitialUpdate();
}

void CPropertyView::OnUpdate(QObject* sender, long hint, QObject* object)
{
    for (CPropertyPage* page : m_Pages)
        page->Update(sender, hint, object);
}

void CPropertyView::focusInEvent(QFocusEvent* event)
{
    QScrollArea::focusInEvent(event);
    if (CPropertyPage* page = GetPage(m_CurrentPage))
        page->setFocus();
}

// A clicked tab: the tab bar has already moved, so a refusal moves it back.
void CPropertyView::OnTabChanged(int index)
{
    if (index == m_CurrentPage)
        return;
    if (!SelectPage(index)) {
        const QSignalBlocker quiet(m_Tabs);
        m_Tabs->setCurrentIndex(m_CurrentPage);
    }
}

void CPropertyView::Show(int index)
{
    if (CPropertyPage* current = GetPage(m_CurrentPage)) {
        current->hide();
        current->setEnabled(false);
    }
    CPropertyPage* next = m_Pages[index];
    // A disabled widget cannot take the focus, so the page is enabled before setFocus.
    next->setEnabled(true);
    next->show();
    next->setFocus();
    m_CurrentPage = index;
    {
        const QSignalBlocker quiet(m_Tabs);
        m_Tabs->setCurrentIndex(index);
    }
    // Sized to the page: the view scrolls when the page is larger than it.
    if (m_bSizeToPage)
        m_Content->setMinimumSize(m_Content->layout()->minimumSize().expandedTo(next->sizeHint()));
    ensureVisible(0, 0);
}

void CPropertyView::Step(int direction)
{
    const int count = GetPageCount();
    if (count == 0)
        return;
    // Adding count keeps the dividend from going negative: with three pages, back from 0 is (0 - 1
    // + 3) % 3 = 2, and on from 2 is (2 + 1 + 3) % 3 = 0.
    SelectPage(((m_CurrentPage < 0 ? 0 : m_CurrentPage) + direction + count) % count);
}

} // namespace brascot
