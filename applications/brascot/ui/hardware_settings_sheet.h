#pragma once

#include "brascot/core/hardware_sheet.h"

#include <QDialog>
#include <QObject>
#include <QWidget>

#include <map>
#include <vector>

class QDialogButtonBox;
class QTabWidget;
class QVBoxLayout;

namespace orbisk {
class UiService;
}

namespace brascot {

class CBrascotApp;

// A page of the "Hardware Settings" sheet. A page is made when its tab is
// first shown; only pages made take part in Apply.
class HardwareSheetPage : public QWidget
{
    Q_OBJECT
public:
    HardwareSheetPage(HardwareSheetContext& context, orbisk::UiService& ui) : m_Context(context), m_Ui(ui) {}

    // Reads the typed fields into the page's values; false, with the standard
    // message, when one does not parse (the page stays shown).
    virtual bool ReadFields() { return true; }
    // Applies the values; false keeps the sheet open.
    virtual bool Apply() { return true; }
    // A page that counts as modified from the start offers Apply at once.
    virtual bool ModifiedAtStart() const { return false; }

signals:
    // An edit that the sheet's Apply button offers to apply.
    void Modified();

protected:
    // The collection's unsaved-changes flag goes up when an applied value differs.
    void MarkUnsaved(bool changed)
    {
        if (changed && m_Context.unsaved != nullptr)
            *m_Context.unsaved = true;
    }

    HardwareSheetContext& m_Context;
    orbisk::UiService& m_Ui;
};

// "Hardware Settings": the pages the machine has (HardwareSheetPages), with
// OK, Cancel and Apply. OK and Apply apply every page made so far; what was
// applied stays applied after Cancel.
class CHardwareSettingsSheet : public QDialog
{
    Q_OBJECT
public:
    CHardwareSettingsSheet(HardwareSheetContext& context, orbisk::UiService& ui, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return m_Tabs; }
    QPushButton* ApplyButton() const;
    // The page of a tab; null while it has not been shown.
    HardwareSheetPage* Page(int tab) const;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowTab(int tab);
    bool ApplyPages();

    HardwareSheetContext& m_Context;
    orbisk::UiService& m_Ui;
    QTabWidget* m_Tabs = nullptr;
    QDialogButtonBox* m_Buttons = nullptr;
    std::map<int, HardwareSheetPage*> m_Pages;
    std::vector<QVBoxLayout*> m_Holders; // where each tab's page goes
    bool m_Placed = false;
    int m_ShownTab = -1;
};

// The document's "Hardware" command shows this sheet. It lives with the main
// frame and offers itself to the application while it does.
class QtHardwareSettingsPrompt final : public QObject, public HardwareSettingsPrompt
{
public:
    QtHardwareSettingsPrompt(CBrascotApp& app, QWidget* frame);
    ~QtHardwareSettingsPrompt() override;
    void Show(HardwareSheetContext& context) override;

private:
    CBrascotApp& m_App;
    QWidget* m_Frame;
};

} // namespace brascot
