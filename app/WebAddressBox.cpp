#include "WebAddressBox.h"

#include "MessageBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

void ShowWebAddress(QWidget* owner, const QString& url)
{
    QMessageBox box(QMessageBox::Information, MessageBox::kApplicationDisplayName,
                    QStringLiteral("No web browser could open the camera's web page. Its web "
                                   "address is:\n%1")
                        .arg(url),
                    QMessageBox::Close, owner);
    box.setObjectName(QStringLiteral("webAddressBox"));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton* copy = box.addButton(QStringLiteral("&Copy web address"), QMessageBox::ActionRole);
    copy->setObjectName(QStringLiteral("copyWebAddressButton"));
    QObject::connect(copy, &QPushButton::clicked, &box,
                     [url] { QGuiApplication::clipboard()->setText(url); });
    box.setDefaultButton(copy);
    box.exec();
}
