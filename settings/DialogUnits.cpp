#include "DialogUnits.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QRect>
#include <QWidget>

namespace {

struct BaseUnits
{
    int x;
    int y;
};

BaseUnits BaseUnitsOf(const QFontMetrics& metrics)
{
    // Average width over the 52 letters, rounded, as the template's units are defined.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, metrics.height()};
}

int Scale(int units, int base, int divisor)
{
    return (units * base + divisor / 2) / divisor;
}

QRect ToPixels(const QRect& units, const BaseUnits& base)
{
    return {Scale(units.x(), base.x, 4), Scale(units.y(), base.y, 8),
            Scale(units.width(), base.x, 4), Scale(units.height(), base.y, 8)};
}

} // namespace

void LayOutInDialogUnits(QWidget& dialog)
{
    const BaseUnits base = BaseUnitsOf(QFontMetrics(dialog.font()));
    const auto controls = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        control->setGeometry(ToPixels(control->geometry(), base));
        // A group box comes later in the template than some of the controls it frames; drawn
        // above them it would take their clicks.
        if (qobject_cast<QGroupBox*>(control) != nullptr) {
            control->lower();
        }
    }
    const QRect client = ToPixels(QRect(QPoint(0, 0), dialog.size()), base);
    dialog.setFixedSize(client.size());
}
