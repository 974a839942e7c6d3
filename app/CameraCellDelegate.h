#pragma once

#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QString>
#include <QStyledItemDelegate>

// Draws the camera table's cells with each text laid out once for its width: while replies
// pour in, the table repaints the same visible rows after every batch, and laying out each
// cell's text afresh took most of every repaint.
class CameraCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // The text elided to `width` and laid out in `font` and `direction`.
    const QStaticText& LaidOut(const QString& text, const QFont& font,
                               Qt::LayoutDirection direction, int width,
                               Qt::TextElideMode elideMode) const;

    // Enough for the cells of a few screens; keyed by text and width.
    mutable QCache<QString, QStaticText> laidOut{4096};
    // The font and direction the cached texts were laid out in.
    mutable QFont laidOutFont;
    mutable Qt::LayoutDirection laidOutDirection = Qt::LeftToRight;
};
