#include "Resources.h"

#include <QList>
#include <QSize>

// Outside any namespace, as Q_INIT_RESOURCE declares the initialiser where it stands.
static void InitResources()
{
    // The resources live in a static library; naming them keeps the linker from dropping them.
    Q_INIT_RESOURCE(quarn);
}

QIcon LoadIconResource(ResourceId id)
{
    InitResources();
    const QIcon source(QStringLiteral(":/icons/%1.svg").arg(static_cast<int>(id)));
    const QList<int> sizes = id == IDI_APPLICATION_ICON ? QList<int>{48, 32, 16} : QList<int>{32};
    QIcon icon;
    for (const int size : sizes)
        icon.addPixmap(source.pixmap(QSize(size, size)));
    return icon;
}

QString LoadStringResource(ResourceId id)
{
    for (const StringResource& entry : stringTable) {
        if (entry.id == id)
            return QString::fromLatin1(entry.text);
    }
    return {};
}
