/*
 * Runs the tabbed hardware dialog. Each tab starts as an empty scrolling holder, and ShowTab makes
 * its page when the tab is first shown, after the page being left has parsed its fields. Pages
 * report edits through Modified, which turns the Apply button on; OK and Apply both go through
 * ApplyPages, which reads and applies the pages made so far. QtHardwareSettingsPrompt registers
 * itself with the application and opens the dialog on request.
 */
#include "brascot/ui/hardware_settings_sheet.h"

#include "brascot/core/brascot_app.h"
#include "brascot/ui/hardware_camera_page_widget.h"
#include "brascot/ui/hardware_heater_page_widget.h"
#include "brascot/ui/hardware_info_page_widgets.h"
#include "brascot/ui/hardware_machine_page_widgets.h"
#include "controls/scrolled_page.h"
#include "orbisk-qt/window_placement.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brascot {

namespace {

HardwareSheetPage* MakePage(HardwarePage page, HardwareSheetContext& context, orbisk::UiService& ui)
{
    switch (page) {
    case HardwarePage::Camera:
        return new CHardwareCameraPage(context, ui);
    case HardwarePage::Controller:
        return new CHardwareControllerPage(context, ui);
    case HardwarePage::LoadCells:
        return new CHardwareLoadCellPage(context, ui);
    case HardwarePage::Heater:
        return new CHardwareTemperaturePage(context, ui);
    case HardwarePage::Motors:
        return new CHardwareMotorPage(context, ui);
    case HardwarePage::MotorDrivers:
        return new HardwareMotorDriverPage(context, ui);
    case HardwarePage::ExternalSyncPulse:
        return new CHardwareSyncPulsePage(context, ui);
    case HardwarePage::Spring:
        return new CHardwareSpringPage(context, ui);
    }
    return nullptr;
}

} // namespace

CHardwareSettingsSheet::CHardwareSettingsSheet(HardwareSheetContext& context, orbisk::UiService& ui,
                                               QWidget* parent)
    : QDialog(parent), m_Context(context), m_Ui(ui)
{
    setWindowTitle("Hardware Settings");
    auto* layout = new QVBoxLayout(this);
    m_Tabs = new QTabWidget(this);
    layout->addWidget(m_Tabs);
    m_Buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    layout->addWidget(m_Buttons);
    ApplyButton()->setEnabled(false);
    connect(m_Buttons, &QDialogButtonBox::accepted, this, &CHardwareSettingsSheet::accept);
    connect(m_Buttons, &QDialogButtonBox::rejected, this, &CHardwareSettingsSheet::reject);
    connect(ApplyButton(), &QPushButton::clicked, this, [this] {
        // The button goes off only when every page was applied; after a failure it keeps its state
        // so the user can correct the field and try again.
        if (ApplyPages())
            ApplyButton()->setEnabled(false);
    });

    // Every tab in sight, and pages that scroll where one needs more room than
    // the sheet has: the sheet keeps its size from page to page.
    m_Tabs->setUsesScrollButtons(false);
    for (HardwarePage page : m_Context.pages) {
        auto* holder = new QWidget;
        m_Holders.push_back(new QVBoxLayout(controls::MakeScrolledPage(*holder)));
        m_Tabs->addTab(holder, HardwarePageTitle(page));
    }
    // Connected after the tabs are added because the first addTab makes tab 0 current and emits
    // currentChanged. The first page is made by the ShowTab(0) call below instead.
    connect(m_Tabs, &QTabWidget::currentChanged, this, &CHardwareSettingsSheet::ShowTab);
    if (!m_Context.pages.empty())
        ShowTab(0);
}

QPushButton* CHardwareSettingsSheet::ApplyButton() const
{
    return m_Buttons->button(QDialogButtonBox::Apply);
}

HardwareSheetPage* CHardwareSettingsSheet::Page(int tab) const
{
    const auto found = m_Pages.find(tab);
    return found == m_Pages.end() ? nullptr : found->second;
}

// The page left keeps the focus until its fields parse.
void CHardwareSettingsSheet::ShowTab(int tab)
{
    // currentChanged comes after the tabs have switched, so a refusal has to switch back; the
    // blocker keeps that from calling ShowTab again. On the first call m_ShownTab is -1 and there
    // is no page to leave.
    if (HardwareSheetPage* left = Page(m_ShownTab);
        left != nullptr && tab != m_ShownTab && !left->ReadFields()) {
        const QSignalBlocker quiet(m_Tabs);
        m_Tabs->setCurrentIndex(m_ShownTab);
        return;
    }
    m_ShownTab = tab;
    if (Page(tab) != nullptr || tab < 0 || tab >= static_cast<int>(m_Context.pages.size()))
        return;
    HardwareSheetPage* page = MakePage(m_Context.pages[static_cast<size_t>(tab)], m_Context, m_Ui);
    // addWidget makes the page a child of the holder, so Qt deletes it with the sheet and m_Pages
    // holds plain pointers.
    m_Holders[static_cast<size_t>(tab)]->addWidget(page);
    m_Pages[tab] = page;
    connect(page, &HardwareSheetPage::Modified, this, [this] { ApplyButton()->setEnabled(true); });
    // A page that marks itself modified while it is made (the camera page) does so now.
    if (page->ModifiedAtStart())
        ApplyButton()->setEnabled(true);
}

bool CHardwareSettingsSheet::ApplyPages()
{
    // Goes in tab order and stops at the first page that fails. If tabs 0 and 2 were made and tab
    // 2 fails, tab 0 stays applied. The failing tab comes to the front with signals blocked, since
    // ShowTab would read the fields of the page left, so m_ShownTab is set by hand.
    for (const auto& [tab, page] : m_Pages) {
        if (!page->ReadFields() || !page->Apply()) {
            const QSignalBlocker quiet(m_Tabs);
            m_Tabs->setCurrentIndex(tab);
            m_ShownTab = tab;
            return false;
        }
    }
    return true;
}

void CHardwareSettingsSheet::showEvent(QShowEvent* event)
{
    // Pages are made as they are first shown: the sheet opens as high as two
    // thirds of the screen, so that the pages made later show whole as a
    // rule, and keeps that size from page to page.
    if (!m_Placed) {
        m_Placed = true;
        const QScreen* display = screen();
        // An available height of 900 asks for 600; without a screen the size asked for is 0 by 0.
        orbisk::FitOnScreen(*this, QSize(0, display ? display->availableGeometry().height() * 2 / 3 : 0));
    }
    QDialog::showEvent(event);
}

void CHardwareSettingsSheet::accept()
{
    if (ApplyPages())
        QDialog::accept();
}

QtHardwareSettingsPrompt::QtHardwareSettingsPrompt(CBrascotApp& app, QWidget* frame)
    : QObject(frame), m_App(app), m_Frame(frame)
{
    m_App.m_HardwareSettingsPrompt = this;
}

QtHardwareSettingsPrompt::~QtHardwareSettingsPrompt()
{
    // Another prompt may have taken the slot since; only this one's own registration is cleared.
    if (m_App.m_HardwareSettingsPrompt == this)
        m_App.m_HardwareSettingsPrompt = nullptr;
}

void QtHardwareSettingsPrompt::Show(HardwareSheetContext& context)
{
    // exec() returns when the sheet closes, so the context only has to live as long as this call.
    CHardwareSettingsSheet sheet(context, m_App.Ui(), m_Frame);
    sheet.exec();
}

} // namespace brascot
