#include "Resources.h"

#include <QIconEngine>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QSvgRenderer>
#include <utility>

// Outside any namespace, as Q_INIT_RESOURCE declares the initialiser where it stands.
static void InitResources()
{
    // The resources live in a static library; naming them keeps the linker from dropping them.
    Q_INIT_RESOURCE(quarn);
}

namespace {

// Draws an icon of the resources at its sizes the first time any of them is asked for: a
// window's icons that are never drawn (those of hidden buttons) cost its first frame nothing.
// Drawn here rather than through Qt's SVG icon engine, which is a plugin to look for and load.
class ResourceIconEngine : public QIconEngine
{
public:
    ResourceIconEngine(QString path_, QList<int> sizes_)
        : path(std::move(path_)), sizes(std::move(sizes_))
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return Drawn().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> available;
        for (const int size : sizes) {
            available << QSize(size, size);
        }
        return available;
    }
    bool isNull() override { return sizes.isEmpty(); }
    QString key() const override { return QStringLiteral("ResourceIconEngine"); }
    QIconEngine* clone() const override { return new ResourceIconEngine(*this); }

private:
    const QIcon& Drawn()
    {
        if (drawn.isNull()) {
            QSvgRenderer source(path);
            for (const int size : sizes) {
                QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                source.render(&painter);
                painter.end();
                drawn.addPixmap(QPixmap::fromImage(image));
            }
        }
        return drawn;
    }

    QString path;
    QList<int> sizes;
    QIcon drawn;
};

} // namespace

QIcon LoadIconResource(ResourceId id)
{
    InitResources();
    const QList<int> sizes = id == IDI_APPLICATION_ICON ? QList<int>{48, 32, 16}
                             : id == IDI_SUBNET_WARNING_ICON || id == IDI_ADDRESS_CONFLICT_ICON
                                 ? QList<int>{16}
                                 : QList<int>{32};
    return QIcon(
        new ResourceIconEngine(QStringLiteral(":/icons/%1.svg").arg(static_cast<int>(id)), sizes));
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
