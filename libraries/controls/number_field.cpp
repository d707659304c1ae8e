#include "controls/number_field.h"

#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <QLineEdit>

#include <cmath>
#include <limits>

namespace controls {
namespace {

bool Refuse(QLineEdit& field, orbisk::UiService& ui, const char* message = "Please enter a number.")
{
    ui.MessageBox(message, "", orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
    field.setFocus();
    field.selectAll();
    return false;
}

} // namespace

QString NumberFieldText(double value)
{
    return QString::fromStdString(orbisk::FormatGeneral(value, 6));
}

bool ReadNumberField(QLineEdit& field, double& value, orbisk::UiService& ui)
{
    double parsed = 0.0;
    if (!orbisk::ParseDouble(field.text().toStdString(), parsed) || !std::isfinite(parsed))
        return Refuse(field, ui);
    value = parsed;
    return true;
}

bool ReadNumberField(QLineEdit& field, float& value, orbisk::UiService& ui)
{
    double parsed = 0.0;
    if (!orbisk::ParseDouble(field.text().toStdString(), parsed) || !std::isfinite(parsed) ||
        std::fabs(parsed) > std::numeric_limits<float>::max())
        return Refuse(field, ui);
    value = static_cast<float>(parsed);
    return true;
}

bool ReadNumberField(QLineEdit& field, int32_t& value, orbisk::UiService& ui)
{
    int parsed = 0;
    if (!orbisk::ParseInt(field.text().toStdString(), parsed))
        return Refuse(field, ui, "Please enter an integer.");
    value = parsed;
    return true;
}

} // namespace controls
