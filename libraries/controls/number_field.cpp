#include "controls/number_field.h"

#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>

namespace controls {
namespace {

// A label's text as the field's name: without its shortcut mark and colon.
QString LabelName(const QLabel& label)
{
    QString text = label.text();
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// The label beside the field in `layout` or a layout within it: a form's
// label for it, a grid's cell to its left, or a row's widget before it.
const QLabel* LabelIn(const QLayout& layout, const QWidget& field)
{
    if (const auto* form = qobject_cast<const QFormLayout*>(&layout)) {
        if (const auto* label =
                qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(&field))))
            return label;
    }
    const QWidget* before = nullptr;
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (item->widget() == &field) {
            if (const auto* grid = qobject_cast<const QGridLayout*>(&layout)) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(i, &row, &column, &rows, &columns);
                const QLayoutItem* left = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
                return left != nullptr ? qobject_cast<const QLabel*>(left->widget()) : nullptr;
            }
            return qobject_cast<const QLabel*>(before);
        }
        if (item->layout() != nullptr) {
            if (const QLabel* label = LabelIn(*item->layout(), field))
                return label;
        }
        before = item->widget();
    }
    return nullptr;
}

// The title of the nearest group around the field; empty without one.
QString GroupTitle(const QWidget& field)
{
    for (const QWidget* parent = field.parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        if (const auto* group = qobject_cast<const QGroupBox*>(parent);
            group != nullptr && !group->title().isEmpty())
            return group->title().remove(QLatin1Char('&')).trimmed();
    }
    return {};
}

// What the person knows the field by: its accessible name, else the label
// made its buddy or set beside it (after its group's title, which tells one
// "Min" from another), else the title of its group.
QString FieldName(const QLineEdit& field)
{
    if (!field.accessibleName().isEmpty())
        return field.accessibleName();
    QString label;
    for (const QLabel* candidate : field.window()->findChildren<QLabel*>()) {
        if (candidate->buddy() == &field)
            label = LabelName(*candidate);
    }
    for (const QWidget* parent = field.parentWidget(); label.isEmpty() && parent != nullptr;
         parent = parent->parentWidget()) {
        if (parent->layout() != nullptr) {
            if (const QLabel* beside = LabelIn(*parent->layout(), field))
                label = LabelName(*beside);
        }
    }
    const QString group = GroupTitle(field);
    if (label.isEmpty())
        return group.isEmpty() ? QStringLiteral("The field") : group;
    return group.isEmpty() || group == label ? label : group + QLatin1Char(' ') + label;
}

// The field named with why its text is refused, then what it takes; the
// dialog's title is the box's.
bool Refuse(QLineEdit& field, orbisk::UiService& ui, const char* why,
            const char* message = "Please enter a number.")
{
    const QString text = field.text().trimmed();
    const QString shown = text.isEmpty() ? QStringLiteral(" is empty")
                                         : QStringLiteral(": \"%1\" %2").arg(text, QString::fromLatin1(why));
    ui.MessageBox(
        (FieldName(field) + shown + QStringLiteral(".\n") + QString::fromLatin1(message)).toStdString(),
        field.window()->windowTitle().toStdString(), orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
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
    if (!orbisk::ParseDouble(field.text().toStdString(), parsed))
        return Refuse(field, ui, "is not a number");
    if (!std::isfinite(parsed))
        return Refuse(field, ui, "is beyond any number the field takes");
    value = parsed;
    return true;
}

bool ReadNumberField(QLineEdit& field, float& value, orbisk::UiService& ui)
{
    double parsed = 0.0;
    if (!orbisk::ParseDouble(field.text().toStdString(), parsed))
        return Refuse(field, ui, "is not a number");
    if (!std::isfinite(parsed) || std::fabs(parsed) > std::numeric_limits<float>::max())
        return Refuse(field, ui, "is beyond any number the field takes");
    value = static_cast<float>(parsed);
    return true;
}

bool ReadNumberField(QLineEdit& field, int32_t& value, orbisk::UiService& ui)
{
    int parsed = 0;
    if (!orbisk::ParseInt(field.text().toStdString(), parsed))
        return Refuse(field, ui, "is not a whole number within the field's range",
                      "Please enter an integer.");
    value = parsed;
    return true;
}

} // namespace controls
