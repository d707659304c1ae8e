#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orbisk {

// Message box flags, as the system message box takes them, plus the extended box's own bits.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_RETRYCANCEL = 0x5;
constexpr uint32_t MB_CANCELTRYCONTINUE = 0x6;
constexpr uint32_t MB_CONTINUEABORT = 0x7;
constexpr uint32_t MB_SKIPSKIPALLCANCEL = 0x8;
constexpr uint32_t MB_IGNOREIGNOREALLCANCEL = 0x9;
constexpr uint32_t MB_ICONHAND = 0x10;
constexpr uint32_t MB_ICONERROR = MB_ICONHAND;
constexpr uint32_t MB_ICONSTOP = MB_ICONHAND;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_DEFBUTTON1 = 0x000;
constexpr uint32_t MB_DEFBUTTON2 = 0x100;
constexpr uint32_t MB_DEFBUTTON3 = 0x200;
constexpr uint32_t MB_DEFBUTTON4 = 0x300;
constexpr uint32_t MB_SYSTEMMODAL = 0x1000;
constexpr uint32_t MB_HELP = 0x4000;
constexpr uint32_t MB_SETFOREGROUND = 0x10000;
constexpr uint32_t MB_TOPMOST = 0x40000;
constexpr uint32_t MB_DONOTASKAGAIN = 0x01000000;
constexpr uint32_t MB_DONOTTELLAGAIN = 0x02000000;
constexpr uint32_t MB_DONOTSHOWAGAIN = 0x04000000;
constexpr uint32_t MB_YESTOALL = 0x08000000;
constexpr uint32_t MB_NOTOALL = 0x10000000;
constexpr uint32_t MB_NORESOURCE = 0x20000000;
constexpr uint32_t MB_NOSOUND = 0x40000000;

// Answers (the pressed button's id).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;
constexpr int IDSKIP = 14;
constexpr int IDSKIPALL = 15;
constexpr int IDIGNOREALL = 16;
constexpr int IDYESTOALL = 19;
constexpr int IDNOTOALL = 20;
constexpr int IDCUSTOM1 = 23;
// The answer carries this bit when the auto-close countdown ended the box.
constexpr uint32_t MB_TIMEOUT_BIT = 0x80000000u;

// Layout options of a message box.
constexpr uint32_t MBO_RIGHTALIGN = 0x1; // buttons aligned right instead of centred
constexpr uint32_t MBO_NARROWTEXT = 0x4; // message text at most a third of the screen wide

// One question or message for the user.
struct MessageBoxRequest
{
    std::string text;
    std::string caption; // empty shows the program's name
    uint32_t flags = MB_OK;
    int autoCloseSeconds = 0; // > 0: the default button is pressed when it runs out
    int disabledSeconds = 0;  // > 0: buttons stay disabled that long
    std::string buttonList;   // custom buttons: up to 4 texts separated by "\n" (answers 23..26)
    std::vector<std::string> replacementTexts; // per button-text slot; empty keeps the built-in text
    int x = 0;                                 // screen position; both 0: centred over the owner
    int y = 0;
    uint32_t options = 0; // MBO_ bits
    // Non-null adds a Report button that hands the message text to it; the box stays open.
    std::function<void(const std::string&)> reportCallback;
    std::string reportText;       // text of the Report button; empty shows "Re&port"
    int32_t textColor = -1;       // 0x00BBGGRR; -1 the usual text colour
    int32_t backgroundColor = -1; // 0x00BBGGRR behind the message; -1 none
};

// A question whose first answer (Yes, OK) destroys data or moves the machine:
// the text says the warning, the program's name is the title and the last
// button (No, Cancel) is the default.
MessageBoxRequest CautiousQuestion(std::string text, uint32_t flags);

// The button ids a request shows, left to right (custom list or standard set).
std::vector<int> MessageBoxButtonIds(const MessageBoxRequest& request);
// The id of the default button (MB_DEFBUTTONn, falling back to the first).
int MessageBoxDefaultButtonId(const MessageBoxRequest& request);

// What core code may ask of the user interface. Core code never calls a GUI
// toolkit; the programs implement this by queuing onto their GUI thread.
class UiService
{
public:
    virtual ~UiService() = default;
    // Shows a message box and blocks the calling thread until it is answered.
    virtual int MessageBox(const MessageBoxRequest& request) = 0;
    // A readout or notice for the user interface: a UI callback code and its text.
    virtual void Report(int code, const std::string& text) = 0;

    int MessageBox(const std::string& text, const std::string& caption, uint32_t flags);
};

} // namespace orbisk
