#include "DialogUnits.h"

#include "ScreenFit.h"

#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

namespace {

// Faces the templates name and the faces that stand in for them. "Arial Narrow" has a
// metric-compatible face. The templates' "Courier" labels were drawn in proportion to the
// average character, and a monospaced face cannot hold the longer ones ("Username on mail
// server" in 71 units); C059 is the face whose proportions fit every one of them.
QString StandInFor(const QString& family)
{
    if (family == QLatin1String("Arial Narrow")) {
        return QStringLiteral("Liberation Sans Narrow");
    }
    if (family == QLatin1String("Courier")) {
        return QStringLiteral("C059");
    }
    return family;
}

// Rounds a * b / c to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Moves the form's controls onto a page of the template's size, in a scroll area that fills
// the form, for a template too large for the screen.
void ScrollContent(QWidget& form, QSize templateSize, QSize largest)
{
    const QList<QWidget*> tabOrder = TabOrderOf(form);
    const auto children = form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto* page = new QWidget;
    page->setFixedSize(templateSize);
    for (QWidget* child : children) {
        const bool hidden =
            child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
        const QRect geometry = child->geometry();
        child->setParent(page);
        child->setGeometry(geometry);
        child->setVisible(!hidden);
    }
    const int scrollBar = form.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize shown(std::min(templateSize.width() + scrollBar, largest.width()),
                      std::min(templateSize.height(), largest.height()));
    ShowInScrollArea(form, *page, shown);
    SetTabOrder(tabOrder);
}

} // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(const QRect& dialogUnits, DialogBaseUnits units)
{
    return {MulDiv(dialogUnits.x(), units.x, 4), MulDiv(dialogUnits.y(), units.y, 8),
            MulDiv(dialogUnits.width(), units.x, 4), MulDiv(dialogUnits.height(), units.y, 8)};
}

QSize DialogUnitsToPixels(const QSize& dialogUnits, DialogBaseUnits units)
{
    return {MulDiv(dialogUnits.width(), units.x, 4), MulDiv(dialogUnits.height(), units.y, 8)};
}

void ApplyDialogUnits(QWidget& form)
{
    QFont font = form.font();
    font.setFamily(StandInFor(font.family()));
    form.setFont(font);
    // The units come from the face the controls are drawn in.
    const DialogBaseUnits units = BaseUnitsOf(form.font());
    const auto children = form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        child->setGeometry(DialogUnitsToPixels(child->geometry(), units));
    }
    const QSize size = DialogUnitsToPixels(form.size(), units);
    const QSize largest = LargestClientArea(form);
    if (size.width() <= largest.width() && size.height() <= largest.height()) {
        form.setFixedSize(size);
    } else {
        ScrollContent(form, size, largest);
    }
}
