#pragma once

#include "collections/multi_set_protocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brascot {

// The choice lists of the set editors; a position of -1 is a list without
// selection.
// The position of `text` in the list, ignoring case; -1 when it is absent.
int FindText(const std::vector<std::string>& list, const std::string& text);
// The entry at `position`; empty for a list without selection.
const std::string& Selected(const std::vector<std::string>& list, int position);
// A position that the list holds, else -1.
int PositionIn(const std::vector<std::string>& list, int position);

// What every set editor shows beside its axes: the name, the phase durations
// with their "do not" boxes, repetitions, the output frequencies and the text
// sent over the data link.
struct SetTimingFields
{
    bool StretchEditable() const { return !m_DoNotStretch; }
    bool RecoveryEditable() const { return !m_DoNotRecover; }
    // A skipped phase lasts 0 s; one taken up again starts at 10 s.
    void OnDoNotStretch();
    void OnDoNotRecover();

    std::string m_Name;
    float m_Stretch = 0.0f;
    float m_Hold = 0.0f;
    float m_Recovery = 0.0f;
    float m_Rest = 0.0f;
    bool m_DoNotStretch = false;
    bool m_DoNotRecover = false;
    int32_t m_Repetitions = 1;
    std::vector<std::string> m_DataFrequencies;
    std::vector<std::string> m_ImageFrequencies;
    int m_DataFrequency = -1;
    int m_ImageFrequency = -1;
    bool m_SendCom = false;
    std::string m_SendComText;

protected:
    // Takes the set's values; the frequency lists are filled first, so that
    // the set's frequencies are selected in them.
    void ReadTiming(const orbisk::ProtocolSet& set);
    // The chosen frequencies as the set stores them.
    int32_t ChosenImageFrequency() const;
    int32_t ChosenDataFrequency() const;
    // The caption of the first frequency list without selection; false when
    // both have one.
    bool FindMissingFrequency(std::string& caption) const;
    // Writes the fields back, all but the data-link text.
    void WriteTiming(orbisk::ProtocolSet& set) const;
};

} // namespace brascot
