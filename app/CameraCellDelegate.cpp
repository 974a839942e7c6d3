#include "CameraCellDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextOption>
#include <QWidget>
#include <utility>

namespace {

QPalette::ColorGroup ColorGroupOf(const QStyleOptionViewItem& option)
{
    if (!(option.state & QStyle::State_Enabled)) {
        return QPalette::Disabled;
    }
    return option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

void DrawFocusFrame(QPainter& painter, const QStyleOptionViewItem& option)
{
    const QColor colour = option.palette.color(
        ColorGroupOf(option),
        option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Highlight);
    painter.save();
    painter.setPen(QPen(colour, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(option.rect.adjusted(1, 1, -2, -2));
    painter.restore();
}

} // namespace

void CameraCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& givenOption,
                               const QModelIndex& index) const
{
    // The style draws the focus frame over the text; the one cell with the focus is left to it.
    if (givenOption.state & QStyle::State_HasFocus) {
        QStyledItemDelegate::paint(painter, givenOption, index);
        // After a Tab, the style's own frame hardly shows on a highlighted row: a frame in the
        // row's text colour marks the current cell.
        if (givenOption.state & QStyle::State_KeyboardFocusChange) {
            DrawFocusFrame(*painter, givenOption);
        }
        return;
    }
    QStyleOptionViewItem option = givenOption;
    initStyleOption(&option, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();

    // The style draws the cell without its text, which costs it no text layout, and gives the
    // place where the text goes; the text is drawn there as the style would draw it.
    const QString text = std::exchange(option.text, QString());
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);
    if (text.isEmpty() || !(option.features & QStyleOptionViewItem::HasDisplay)) {
        return;
    }
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget)
                           .adjusted(margin, 0, -margin, 0);
    if (area.width() <= 0) {
        return;
    }
    const QStaticText& laid =
        LaidOut(text, option.font, option.direction, area.width(), option.textElideMode);
    const QRect placed =
        QStyle::alignedRect(option.direction, option.displayAlignment, laid.size().toSize(), area);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(ColorGroupOf(option), option.state & QStyle::State_Selected
                                                                   ? QPalette::HighlightedText
                                                                   : QPalette::Text));
    // Text aligned to the right ends at the area's edge to the fraction of a pixel, as the style
    // places it.
    QPointF at = placed.topLeft();
    if (QStyle::visualAlignment(option.direction, option.displayAlignment) & Qt::AlignRight) {
        at.setX(area.x() + area.width() - laid.size().width());
    }
    painter->drawStaticText(at, laid);
    painter->restore();
}

const QStaticText& CameraCellDelegate::LaidOut(const QString& text, const QFont& font,
                                               Qt::LayoutDirection direction, int width,
                                               Qt::TextElideMode elideMode) const
{
    if (font != laidOutFont || direction != laidOutDirection) {
        laidOut.clear();
        laidOutFont = font;
        laidOutDirection = direction;
    }
    const QString key = text + QChar(0) + QString::number(width);
    if (QStaticText* cached = laidOut.object(key)) {
        return *cached;
    }
    auto* laid = new QStaticText(QFontMetrics(font).elidedText(text, elideMode, width));
    laid->setTextFormat(Qt::PlainText);
    QTextOption layout;
    layout.setTextDirection(direction);
    laid->setTextOption(layout);
    laid->prepare(QTransform(), font);
    laidOut.insert(key, laid);
    return *laid;
}
