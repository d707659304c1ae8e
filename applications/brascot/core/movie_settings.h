#pragma once

#include <cstdint>

namespace brascot {

// The movie tool's settings, kept by the main frame for the whole session so
// that the tool opens with the choices made last time. The fields without a
// name of their own are carried for the movie tool, which gives them meaning.
struct MovieSettings
{
    bool compress = false;
    int32_t option1 = 8000;
    int32_t frameRate = 10;      // frames per second
    int32_t imageSizeChoice = 2; // 1 "100%", 2 "50%", 3 "33%", 4 "25%"
    bool colour = true;          // false: grey scale
    int32_t toolState = 30;      // set to 0 by the movie tool when it is made
    bool addTitles = false;
    int32_t option2 = 10;
    int32_t titleColour = 0xFFFFFF;
    int32_t option3 = 40;
    int32_t option4 = 5;
    int16_t option5 = 1;
    uint8_t option6 = 0;
    int32_t option7 = 0;
};

} // namespace brascot
