#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QListWidget;
class QWidget;

// Text drawn inside an empty list, saying what it waits for or why it stays empty; it is no row,
// and it goes as soon as the list has one.
class ListPlaceholder : public QObject
{
    Q_OBJECT

public:
    explicit ListPlaceholder(QListWidget& list);

    void SetText(const QString& text);
    QString Text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();

    QListWidget& list;
    // Held apart from the list: its resize events may come while the list is being destroyed.
    QWidget* const viewport;
    QLabel* label = nullptr;
};
