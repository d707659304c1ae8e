/*
 * Guards a log that several windows may edit: it keeps the text read at open, reads the log again
 * before a write and asks only if another text would be lost. DimensionsLogEdit supplies the
 * question for specimen dimensions.
 */
#include "controls/core/shared_log_edit.h"

#include "platform/ui_service.h"

#include <utility>

namespace controls {

bool LogChangedElsewhere(const std::string& readAtOpen, const std::string& holdsNow,
                         const std::string& toWrite)
{
    // Finding our own text already there counts as no change, since writing it again loses
    // nothing.
    return holdsNow != readAtOpen && holdsNow != toWrite;
}

SharedLogEdit::SharedLogEdit(std::function<std::string()> read, std::string question)
    : SharedLogEdit(read, std::move(question), read())
{
}

SharedLogEdit::SharedLogEdit(std::function<std::string()> read, std::string question, std::string readAtOpen)
    : m_Read(std::move(read)), m_Question(std::move(question)), m_ReadAtOpen(std::move(readAtOpen))
{
}

bool SharedLogEdit::MayReplace(const std::string& toWrite, orbisk::UiService& ui) const
{
    if (!LogChangedElsewhere(m_ReadAtOpen, m_Read(), toWrite))
        return true;
    // Yes loses the other text: No is the default.
    return ui.MessageBox(orbisk::CautiousQuestion(m_Question, orbisk::MB_YESNO | orbisk::MB_ICONWARNING)) ==
           orbisk::IDYES;
}

SharedLogEdit DimensionsLogEdit(std::function<std::string()> read)
{
    // Read before `read` is moved: arguments are evaluated in no fixed order, so one call doing
    // both could invoke an emptied function.
    std::string readNow = read();
    return DimensionsLogEdit(std::move(read), std::move(readNow));
}

SharedLogEdit DimensionsLogEdit(std::function<std::string()> read, std::string readAtOpen)
{
    return SharedLogEdit(std::move(read),
                         "The specimen dimensions of this test were changed elsewhere while this window was "
                         "open.\n\nReplace them with the dimensions here?",
                         std::move(readAtOpen));
}

} // namespace controls
