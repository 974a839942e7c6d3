#include "ListPlaceholder.h"

#include "FinderTexts.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QPalette>

namespace {

// Room between the text and the list's edges, in pixels.
constexpr int kMargin = 4;

} // namespace

ListPlaceholder::ListPlaceholder(QAbstractItemView& list, const QAbstractItemModel& cameras_)
    : QObject(&list), cameras(cameras_), shown(*list.model()), viewport(list.viewport())
{
    label = new QLabel(viewport);
    label->setObjectName(QStringLiteral("listPlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(kMargin);
    // It quotes what the user typed, which is no markup.
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    // Clicks and the context menu reach the list beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    viewport->installEventFilter(this);
    // The label is the context: the models may empty their rows as they are destroyed, after
    // the label.
    const auto update = [this] { Update(); };
    for (const QAbstractItemModel* model : {&cameras, &shown}) {
        connect(model, &QAbstractItemModel::rowsInserted, label, update);
        connect(model, &QAbstractItemModel::rowsRemoved, label, update);
        connect(model, &QAbstractItemModel::modelReset, label, update);
        connect(model, &QAbstractItemModel::layoutChanged, label, update);
    }
}

void ListPlaceholder::SetText(const QString& text)
{
    waitingText = text;
    Update();
}

void ListPlaceholder::SetNoMatchText(const QString& text)
{
    noMatchText = text;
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
    const QString text = QString::fromStdString(ListPlaceholderText(
        static_cast<std::size_t>(cameras.rowCount()), static_cast<std::size_t>(shown.rowCount()),
        waitingText.toStdString(), noMatchText.toStdString()));
    label->setText(text);
    label->setGeometry(viewport->rect());
    label->setVisible(!text.isEmpty());
}
