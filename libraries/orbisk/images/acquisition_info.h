#pragma once

#include <cstdint>
#include <string>

namespace orbisk {

// How a frame was taken. Its one-line text goes into the description of every
// TIFF test image and is read back by both programs, so the text form is a file
// format: keep it byte for byte.
struct AcquisitionInfo
{
    int32_t m_Camera = -1;
    int32_t m_Exposure = 0;
    int32_t m_Gain = 0;
    int32_t m_Offset = 0;
    uint16_t m_Binning = 0;
    uint16_t m_Cooling = 0;
    int32_t m_Shutter = 0;
    float m_XScale = 0;
    float m_YScale = 0;
    int32_t m_XPos = 0;
    int32_t m_YPos = 0;
    uint32_t m_FullWidth = 0;
    uint32_t m_FullHeight = 0;
    // Non-zero: the image gets no pixel-to-physical mapping. Never written to a file.
    int32_t m_NoDistortion = 0;
    int32_t m_Light = -1;
    int32_t m_LightParam1 = -1;
    int32_t m_LightParam2 = -1;
    float m_Temperature = 0;

    // The text form, written without the locale.
    std::string Format() const;
    // Updates the fields the text names; the others keep their values. A value
    // that cannot be read after its key ends the parse.
    void Parse(const std::string& text);

    static const char* CameraName(int32_t code);
    static const char* LightName(int32_t code);
    // 255 for a name the tables do not hold.
    static int32_t CameraCodeFromName(const std::string& name);
    static int32_t LightCodeFromName(const std::string& name);

    friend bool operator==(const AcquisitionInfo&, const AcquisitionInfo&) = default;
};

} // namespace orbisk
