/*
 * Runs a modal box with the address as selectable text and a button that copies it, and returns
 * once the box closes.
 */
#include "WebAddressBox.h"

#include "FinderTexts.h"
#include "MessageBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

void ShowWebAddress(QWidget* owner, const QString& url)
{
    QMessageBox box(QMessageBox::Information, MessageBox::kApplicationDisplayName,
                    QString::fromStdString(NoBrowserText(url.toStdString())), QMessageBox::Close,
                    owner);
    box.setObjectName(QStringLiteral("webAddressBox"));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A click on any button ends the box, so this one copies and dismisses it.
    QPushButton* copy = box.addButton(QStringLiteral("&Copy web address"), QMessageBox::ActionRole);
    copy->setObjectName(QStringLiteral("copyWebAddressButton"));
    QObject::connect(copy, &QPushButton::clicked, &box,
                     [url] { QGuiApplication::clipboard()->setText(url); });
    // Enter copies the address, while Escape still means Close.
    box.setDefaultButton(copy);
    box.exec();
}
