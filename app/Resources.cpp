#include "Resources.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QSvgRenderer>

// Outside any namespace, as Q_INIT_RESOURCE declares the initialiser where it stands.
static void InitResources()
{
    // The resources live in a static library; naming them keeps the linker from dropping them.
    Q_INIT_RESOURCE(quarn);
}

QIcon LoadIconResource(ResourceId id)
{
    InitResources();
    // Drawn here rather than through an icon engine, which is a plugin to look for and load.
    QSvgRenderer source(QStringLiteral(":/icons/%1.svg").arg(static_cast<int>(id)));
    const QList<int> sizes = id == IDI_APPLICATION_ICON ? QList<int>{48, 32, 16}
                             : id == IDI_SUBNET_WARNING_ICON || id == IDI_ADDRESS_CONFLICT_ICON
                                 ? QList<int>{16}
                                 : QList<int>{32};
    QIcon icon;
    for (const int size : sizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        source.render(&painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QString LoadStringResource(ResourceId id)
{
    for (const StringResource& entry : stringTable) {
        if (entry.id == id) {
            return QString::fromLatin1(entry.text);
        }
    }
    return {};
}
