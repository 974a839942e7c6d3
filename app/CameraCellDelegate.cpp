#include "CameraCellDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace {

QPalette::ColorGroup ColorGroupOf(const QStyleOptionViewItem& option)
{
    if (!(option.state & QStyle::State_Enabled)) {
        return QPalette::Disabled;
    }
    return option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

} // namespace

void CameraCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& givenOption,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem option = givenOption;
    initStyleOption(&option, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const QPalette::ColorGroup group = ColorGroupOf(option);
    const bool selected = option.state & QStyle::State_Selected;

    painter->save();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    // Laid out left to right inside the margins the style keeps, then mirrored when the
    // layout runs right to left.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    QRect textArea = option.rect.adjusted(margin, 0, -margin, 0);
    if (option.features & QStyleOptionViewItem::HasDecoration) {
        const QRect iconArea(textArea.left(),
                             textArea.top() +
                                 (textArea.height() - option.decorationSize.height()) / 2,
                             option.decorationSize.width(), option.decorationSize.height());
        const QIcon::Mode mode = !(option.state & QStyle::State_Enabled) ? QIcon::Disabled
                                 : selected                              ? QIcon::Selected
                                                                         : QIcon::Normal;
        option.icon.paint(painter, QStyle::visualRect(option.direction, option.rect, iconArea),
                          Qt::AlignCenter, mode,
                          option.state & QStyle::State_Open ? QIcon::On : QIcon::Off);
        textArea.setLeft(iconArea.right() + 1 + 2 * margin);
    }
    if ((option.features & QStyleOptionViewItem::HasDisplay) && textArea.width() > 0) {
        const QStaticText& text =
            LaidOut(option.text, option.font, textArea.width(), option.textElideMode);
        const QRect placed =
            QStyle::alignedRect(option.direction, option.displayAlignment, text.size().toSize(),
                                QStyle::visualRect(option.direction, option.rect, textArea));
        painter->setFont(option.font);
        painter->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawStaticText(placed.topLeft(), text);
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor =
            option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

const QStaticText& CameraCellDelegate::LaidOut(const QString& text, const QFont& font, int width,
                                               Qt::TextElideMode elideMode) const
{
    if (font != laidOutFont) {
        laidOut.clear();
        laidOutFont = font;
    }
    const QString key = text + QChar(0) + QString::number(width);
    if (QStaticText* cached = laidOut.object(key)) {
        return *cached;
    }
    auto* laid = new QStaticText(QFontMetrics(font).elidedText(text, elideMode, width));
    laid->setTextFormat(Qt::PlainText);
    laid->prepare(QTransform(), font);
    laidOut.insert(key, laid);
    return *laid;
}
