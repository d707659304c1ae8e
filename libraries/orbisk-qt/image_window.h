#pragma once

#include "orbisk-qt/display_settings_lines.h"
#include "orbisk-qt/picture_display.h"

#include <iosfwd>
#include <string>

namespace orbisk {

// The window that shows the image captured or saved last during a test.
class ImageWindow : public PictureDisplay
{
public:
    ImageWindow();

    void ReadSettings(std::istream& in, int32_t id, std::string& token) override;
    void WriteSettings(std::ostream& out) const override;
    // Makes and shows the window; with an image shown already and a fixed
    // aspect ratio, its width follows the image.
    void Start() override;
    // Shows a copy of the image.
    void ShowImage(const Image& image) override { SetShownImage(image); }

    const ImageWindowSettings& Settings() const { return m_Settings; }

private:
    ImageWindowSettings m_Settings;
};

} // namespace orbisk
