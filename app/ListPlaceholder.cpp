#include "ListPlaceholder.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QPalette>

namespace {

// Room between the text and the list's edges, in pixels.
constexpr int kMargin = 4;

} // namespace

ListPlaceholder::ListPlaceholder(QAbstractItemView& list, const QAbstractItemModel& cameras_)
    : QObject(&list), cameras(cameras_), viewport(list.viewport())
{
    label = new QLabel(viewport);
    label->setObjectName(QStringLiteral("listPlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(kMargin);
    label->setForegroundRole(QPalette::PlaceholderText);
    // Clicks and the context menu reach the list beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    viewport->installEventFilter(this);
    // The label is the context: the model may empty its rows as it is destroyed, after the label.
    const auto update = [this] { Update(); };
    connect(&cameras, &QAbstractItemModel::rowsInserted, label, update);
    connect(&cameras, &QAbstractItemModel::rowsRemoved, label, update);
    connect(&cameras, &QAbstractItemModel::modelReset, label, update);
}

void ListPlaceholder::SetText(const QString& text)
{
    label->setText(text);
    Update();
}

QString ListPlaceholder::Text() const
{
    return label->isVisibleTo(viewport) ? label->text() : QString();
}

bool ListPlaceholder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport && event->type() == QEvent::Resize) {
        label->setGeometry(viewport->rect());
    }
    return QObject::eventFilter(watched, event);
}

void ListPlaceholder::Update()
{
    label->setGeometry(viewport->rect());
    label->setVisible(cameras.rowCount() == 0 && !label->text().isEmpty());
}
