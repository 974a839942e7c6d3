#include "CameraRows.h"

#include "CameraList.h"
#include "CameraText.h"
#include "Resources.h"

#include <QListWidget>

namespace {

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Drawn once, on the GUI thread, the first time a row needs it.
const QIcon& SubnetWarningIcon()
{
    static const QIcon icon = LoadIconResource(IDI_SUBNET_WARNING_ICON);
    return icon;
}

} // namespace

QString RowTextOf(const CameraEntry& entry)
{
    return QString::fromStdString(CameraRowText(entry.ip, entry.httpPort));
}

RowLook RowLookOf(const CameraEntry& entry)
{
    const QString card = Latin1(entry.interfaceName);
    QString toolTip =
        QStringLiteral("MAC address: %1\nNetmask: %2\nGateway: %3\nHTTP port: %4\n"
                       "Card: %5")
            .arg(Latin1(MacText(entry.mac)), Latin1(DottedText(entry.netmask)),
                 Latin1(DottedText(entry.gateway)), QString::number(entry.httpPort), card);
    if (!entry.sameSubnet) {
        toolTip += QStringLiteral("\nThis camera's address is outside this computer's networks on "
                                  "%1, so its web page may not open until the camera or the card "
                                  "is given an address in one subnet.")
                       .arg(card);
    }
    return {RowTextOf(entry), toolTip, !entry.sameSubnet};
}

RowPlacement PlaceRow(CameraEntry& entry, int& rowCount)
{
    if (entry.listIndex != -1) {
        return {entry.listIndex, true};
    }
    entry.listIndex = rowCount++;
    return {entry.listIndex, false};
}

void ShowRow(QListWidget& list, RowPlacement placement, const RowLook& look)
{
    if (placement.replaces) {
        delete list.takeItem(placement.index);
    }
    auto* item = new QListWidgetItem(look.text);
    item->setToolTip(look.toolTip);
    if (look.outsideSubnet) {
        item->setIcon(SubnetWarningIcon());
    }
    list.insertItem(placement.index, item);
}
