/*
 * Moves a protocol set's timing values into editable fields and back, and keeps each phase
 * duration in step with its skip box. ReadTiming turns the stored frequency indices into list
 * positions by way of their texts; WriteTiming goes back through Selected and the
 * CSetParamEditBase parsers. The frequency lists must be filled before ReadTiming, or both
 * positions end at -1, which FindMissingFrequency reports.
 */
#include "brascot/core/set_timing_fields.h"

#include "brascot/core/set_param_edit_base.h"

#include <algorithm>
#include <cctype>

namespace brascot {

int FindText(const std::vector<std::string>& list, const std::string& text)
{
    const auto sameLetter = [](char a, char b) {
        // tolower is undefined for negative values other than EOF, so a char above 127 has to pass
        // through unsigned char first.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    const auto found = std::find_if(list.begin(), list.end(), [&](const std::string& entry) {
        // The size test comes first because std::equal reads as many letters of text as the entry
        // has and would run past a shorter one.
        return entry.size() == text.size() &&
               std::equal(entry.begin(), entry.end(), text.begin(), sameLetter);
    });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

const std::string& Selected(const std::vector<std::string>& list, int position)
{
    // The result is a reference, so the empty entry has to outlive the call.
    static const std::string none;
    return position >= 0 && static_cast<size_t>(position) < list.size() ? list[static_cast<size_t>(position)]
                                                                        : none;
}

int PositionIn(const std::vector<std::string>& list, int position)
{
    return position >= 0 && static_cast<size_t>(position) < list.size() ? position : -1;
}

void SetTimingFields::OnDoNotStretch()
{
    if (m_DoNotStretch)
        m_Stretch = 0.0f;
    else if (m_Stretch == 0.0f)
        m_Stretch = 10.0f;
}

void SetTimingFields::OnDoNotRecover()
{
    if (m_DoNotRecover)
        m_Recovery = 0.0f;
    else if (m_Recovery == 0.0f)
        m_Recovery = 10.0f;
}

void SetTimingFields::ReadTiming(const orbisk::ProtocolSet& set)
{
    m_ImageFrequency =
        FindText(m_ImageFrequencies, CSetParamEditBase::ImageFrequencyText(set.imageFrequencyIndex));
    m_DataFrequency =
        FindText(m_DataFrequencies, CSetParamEditBase::DataFrequencyText(set.dataFrequencyIndex));
    m_Name = set.name;
    m_Stretch = static_cast<float>(set.stretchDuration);
    m_Hold = static_cast<float>(set.holdTime);
    m_Recovery = static_cast<float>(set.recoveryDuration);
    m_Rest = static_cast<float>(set.restTime);
    m_Repetitions = set.repetitions;
    m_SendCom = set.sendCom;
    m_SendComText = set.sendComText;
    // The boxes follow from the durations and must be set before the two handlers run. A stored -3
    // ticks its box and the handler makes it 0; a stored 4 leaves the box clear and stays 4, so
    // the 10 s start does not arise here.
    m_DoNotRecover = !(m_Recovery > 0.0f);
    m_DoNotStretch = !(m_Stretch > 0.0f);
    OnDoNotStretch();
    OnDoNotRecover();
}

int32_t SetTimingFields::ChosenImageFrequency() const
{
    return CSetParamEditBase::ParseImageFrequency(Selected(m_ImageFrequencies, m_ImageFrequency));
}

int32_t SetTimingFields::ChosenDataFrequency() const
{
    return CSetParamEditBase::ParseDataFrequency(Selected(m_DataFrequencies, m_DataFrequency));
}

bool SetTimingFields::FindMissingFrequency(std::string& caption) const
{
    if (m_DataFrequency < 0)
        caption = "Data Output Frequency (Hz)";
    else if (m_ImageFrequency < 0)
        caption = "Image Output Frequency (Hz)";
    else
        return false;
    return true;
}

void SetTimingFields::WriteTiming(orbisk::ProtocolSet& set) const
{
    set.dataFrequencyIndex = ChosenDataFrequency();
    set.imageFrequencyIndex = ChosenImageFrequency();
    set.recoveryDuration = m_Recovery;
    set.repetitions = m_Repetitions;
    set.restTime = m_Rest;
    set.holdTime = m_Hold;
    set.stretchDuration = m_Stretch;
    set.name = m_Name;
}

} // namespace brascot
