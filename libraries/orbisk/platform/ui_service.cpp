/*
 * Works out which buttons a message box request shows and which of them is the default. Both the
 * default lookup and the cautious question derive from the same button list, so the default's
 * ordinal always counts the buttons in display order.
 */
#include "platform/ui_service.h"

#include "platform/program_folder.h"

#include <algorithm>

namespace orbisk {

std::vector<int> MessageBoxButtonIds(const MessageBoxRequest& request)
{
    if (!request.buttonList.empty()) {
        std::vector<int> ids;
        size_t start = 0;
        // "A\nB" gives ids 23 and 24. A missing newline counts as the end of the text, which moves
        // start past the size and ends the loop. A trailing newline adds one more button with
        // empty text, and texts after the fourth are ignored.
        while (ids.size() < 4 && start <= request.buttonList.size()) {
            const size_t end = std::min(request.buttonList.find('\n', start), request.buttonList.size());
            ids.push_back(IDCUSTOM1 + static_cast<int>(ids.size()));
            start = end + 1;
        }
        return ids;
    }
    const bool yesToAll = (request.flags & MB_YESTOALL) != 0;
    const bool noToAll = (request.flags & MB_NOTOALL) != 0;
    auto yesNo = [&](bool withCancel) {
        std::vector<int> ids{IDYES};
        if (yesToAll)
            ids.push_back(IDYESTOALL);
        ids.push_back(IDNO);
        if (noToAll)
            ids.push_back(IDNOTOALL);
        if (withCancel)
            ids.push_back(IDCANCEL);
        return ids;
    };
    // The low four bits hold one button set as a number, not as separate flags; unknown sets show
    // OK alone.
    switch (request.flags & 0xF) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return yesNo(true);
    case MB_YESNO:
        return yesNo(false);
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    case MB_CONTINUEABORT:
        return {IDCONTINUE, IDABORT};
    case MB_SKIPSKIPALLCANCEL:
        return {IDSKIP, IDSKIPALL, IDCANCEL};
    case MB_IGNOREIGNOREALLCANCEL:
        return {IDIGNORE, IDIGNOREALL, IDCANCEL};
    default:
        return {IDOK};
    }
}

MessageBoxRequest CautiousQuestion(std::string text, uint32_t flags)
{
    MessageBoxRequest request;
    request.text = std::move(text);
    request.caption = ProgramName();
    request.flags = flags & ~0xF00u;
    // The flags must be in place before the count. MB_YESNO has two buttons, so 1 << 8 gives
    // MB_DEFBUTTON2, which is No; with MB_NOTOALL it becomes the third.
    const size_t buttons = MessageBoxButtonIds(request).size();
    request.flags |= static_cast<uint32_t>(buttons - 1) << 8;
    return request;
}

int MessageBoxDefaultButtonId(const MessageBoxRequest& request)
{
    const std::vector<int> ids = MessageBoxButtonIds(request);
    const size_t ordinal = (request.flags & 0xF00) >> 8;
    // The list is never empty, so front() is valid when the ordinal is too large.
    return ordinal < ids.size() ? ids[ordinal] : ids.front();
}

// Forwards to the virtual overload, with the remaining request fields at their defaults.
int UiService::MessageBox(const std::string& text, const std::string& caption, uint32_t flags)
{
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.flags = flags;
    return MessageBox(request);
}

} // namespace orbisk
