#pragma once

#include <QObject>
#include <QString>

class QAbstractItemModel;
class QAbstractItemView;
class QLabel;
class QWidget;

// Text drawn inside an empty list, saying what it waits for or why it stays empty; it is no row.
// The waiting text goes as soon as `cameras` has one; the no-match text stands while the list's
// own model, which filters `cameras`, shows none of them.
class ListPlaceholder : public QObject
{
    Q_OBJECT

public:
    ListPlaceholder(QAbstractItemView& list, const QAbstractItemModel& cameras);

    void SetText(const QString& text);
    void SetNoMatchText(const QString& text);
    QString Text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();

    const QAbstractItemModel& cameras;
    const QAbstractItemModel& shown;
    // Held apart from the list: its resize events may come while the list is being destroyed.
    QWidget* const viewport;
    QLabel* label = nullptr;
    QString waitingText;
    QString noMatchText;
};
