#include "DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollArea>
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

// The largest client area a window can have on the form's screen: the window manager's frame
// is not known before the window shows, so the style's title-bar height stands in for its top
// and half of that for its side borders.
QSize LargestClientArea(const QWidget& form)
{
    const QSize available = form.screen()->availableGeometry().size();
    const int frame = form.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return available - QSize(frame / 2, frame);
}

// Moves the form's controls onto a page of the template's size, in a scroll area that fills
// the form, for a template too large for the screen.
void ScrollContent(QWidget& form, QSize templateSize, QSize largest)
{
    // Moving a widget to another parent takes it out of the tab order; the order is put back.
    QList<QWidget*> tabOrder;
    for (QWidget* next = form.nextInFocusChain(); next != &form; next = next->nextInFocusChain()) {
        tabOrder << next;
    }
    const auto children = form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("scrolledPage"));
    page->setFixedSize(templateSize);
    for (QWidget* child : children) {
        const bool hidden =
            child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
        const QRect geometry = child->geometry();
        child->setParent(page);
        child->setGeometry(geometry);
        child->setVisible(!hidden);
    }
    auto* area = new QScrollArea(&form);
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(page);
    const int scrollBar = form.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize shown(std::min(templateSize.width() + scrollBar, largest.width()),
                      std::min(templateSize.height(), largest.height()));
    area->setGeometry(QRect(QPoint(0, 0), shown));
    form.setFixedSize(shown);
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i) {
        QWidget::setTabOrder(tabOrder[i], tabOrder[i + 1]);
    }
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
