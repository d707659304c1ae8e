#include "controls/core/shared_log_edit.h"

#include "platform/ui_service.h"

#include <utility>

namespace controls {

bool LogChangedElsewhere(const std::string& readAtOpen, const std::string& holdsNow,
                         const std::string& toWrite)
{
    return holdsNow != readAtOpen && holdsNow != toWrite;
}

SharedLogEdit::SharedLogEdit(std::function<std::string()> read, std::string question)
    : m_Read(std::move(read)), m_Question(std::move(question)), m_ReadAtOpen(m_Read())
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
    return SharedLogEdit(std::move(read),
                         "The specimen dimensions of this test were changed elsewhere while this window was "
                         "open.\n\nReplace them with the dimensions here?");
}

} // namespace controls
