/*
 * Moves a window's content into a scroll area when its layout asks for more room than the screen
 * offers. FitLaidOutWindowToScreen compares the two sizes, saves the tab order, hands the layout
 * to a new page, wraps that page and then restores the order.
 */
#include "ScreenFit.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

QScreen* OpeningScreen(const QWidget& window)
{
    if (QGuiApplication::screens().size() > 1) {
        // No screen is found where the pointer lies outside them all; the window's own screen then
        // serves.
        if (QScreen* underPointer = QGuiApplication::screenAt(QCursor::pos())) {
            return underPointer;
        }
    }
    return window.screen();
}

QSize LargestClientArea(const QWidget& window)
{
    const QSize available = window.screen()->availableGeometry().size();
    const int frame = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // With 1920 x 1040 available and a title bar of 30, this gives 1905 x 1010.
    return available - QSize(frame / 2, frame);
}

QList<QWidget*> TabOrderOf(QWidget& form)
{
    QList<QWidget*> order;
    // The focus chain is a ring, so the walk ends on coming back to the form, which is not in the
    // list itself.
    for (QWidget* next = form.nextInFocusChain(); next != &form; next = next->nextInFocusChain()) {
        order << next;
    }
    return order;
}

void SetTabOrder(const QList<QWidget*>& order)
{
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
}

void ShowInScrollArea(QWidget& form, QWidget& page, QSize shown)
{
    page.setObjectName(QStringLiteral("scrolledPage"));
    auto* area = new QScrollArea(&form);
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    // The area becomes the page's parent and owner.
    area->setWidget(&page);
    area->setGeometry(QRect(QPoint(0, 0), shown));
    form.setFixedSize(shown);
}

void FitLaidOutWindowToScreen(QWidget& window)
{
    QLayout& layout = *window.layout();
    const QSize wanted = layout.totalSizeHint();
    const QSize largest = LargestClientArea(window);
    if (wanted.width() <= largest.width() && wanted.height() <= largest.height()) {
        return;
    }
    // Read before the page takes the layout, since that changes the widgets' parent and so their
    // order.
    const QList<QWidget*> tabOrder = TabOrderOf(window);
    // The page takes the layout, and the layout's widgets with it; the layout's fixed size
    // constraint now sizes the page.
    auto* page = new QWidget;
    page->setLayout(&layout);
    const int scrollBar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The width makes room for a vertical scroll bar: a wanted 600 x 1200 with a bar of 16 and a
    // largest size of 1900 x 1000 shows as 616 x 1000.
    const QSize shown(std::min(wanted.width() + scrollBar, largest.width()),
                      std::min(wanted.height(), largest.height()));
    ShowInScrollArea(window, *page, shown);
    SetTabOrder(tabOrder);
}
