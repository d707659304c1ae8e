#pragma once

#include "emulators/core/device_model.h"

#include <cstdio>
#include <string>
#include <vector>

namespace emulators {

// The far end of a data link: keeps every byte and every LF-ended line it
// receives, and never answers.
class LineRecorderModel final : public DeviceModel
{
public:
    // `echo` (optional) receives a copy of the bytes as they come.
    explicit LineRecorderModel(std::FILE* echo = nullptr) : m_Echo(echo) {}
    void Receive(std::string_view bytes, ReplySink& out) override;

    const std::string& Bytes() const { return m_Bytes; }
    std::vector<std::string> Lines() const;

private:
    std::FILE* m_Echo;
    std::string m_Bytes;
};

} // namespace emulators
