#include "CameraMenu.h"

#include "AdvanceCfg.h"
#include "CameraList.h"
#include "NetworkSettingsDlg.h"
#include "QuarnDlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>

CameraMenu::CameraMenu(CQuarnDlg& window_, QListWidget& list_, CredentialsPrompt& prompt)
    : QObject(&window_), window(window_), list(list_), credentialsPrompt(prompt),
      cameraMenu(new QMenu(&window_)), refreshMenu(new QMenu(&window_))
{
    cameraMenu->setObjectName(QStringLiteral("cameraMenu"));
    cameraMenu->setAccessibleName(QStringLiteral("Camera"));
    refreshMenu->setObjectName(QStringLiteral("refreshMenu"));
    refreshMenu->setAccessibleName(QStringLiteral("Camera list"));

    QAction* open = cameraMenu->addAction(QStringLiteral("Open web interface"));
    connect(open, &QAction::triggered, &window, &CQuarnDlg::OnDblclkCameraList);
    QAction* copyAddress = cameraMenu->addAction(QStringLiteral("Copy address"));
    copyAddress->setShortcut(QKeySequence::Copy);
    connect(copyAddress, &QAction::triggered, this, &CameraMenu::CopyAddress);
    QAction* copyMac = cameraMenu->addAction(QStringLiteral("Copy MAC address"));
    connect(copyMac, &QAction::triggered, this, &CameraMenu::CopyMacAddress);
    cameraMenu->addSeparator();
    QAction* network = cameraMenu->addAction(QStringLiteral("Network settings…"));
    connect(network, &QAction::triggered, this, &CameraMenu::OpenNetworkSettings);
    QAction* advanced = cameraMenu->addAction(QStringLiteral("Advanced configuration…"));
    connect(advanced, &QAction::triggered, this, &CameraMenu::OpenAdvancedConfiguration);
    QAction* ddns = cameraMenu->addAction(QStringLiteral("DDNS settings…"));
    connect(ddns, &QAction::triggered, this, &CameraMenu::OpenDdnsSettings);

    QAction* refresh = refreshMenu->addAction(QStringLiteral("Refresh"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    connect(refresh, &QAction::triggered, &window, &CQuarnDlg::OnRefresh);

    // The shortcuts work in the window, with or without the menu.
    window.addAction(copyAddress);
    window.addAction(refresh);

    list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list, &QWidget::customContextMenuRequested, this, &CameraMenu::OnContextMenuRequested);
    list.installEventFilter(this);
}

void CameraMenu::OnContextMenuRequested(const QPoint& viewportPos)
{
    // A right click on a row chooses its camera; on empty space the selection stays, but the
    // menu offers only Refresh.
    QListWidgetItem* item = list.itemAt(viewportPos);
    const QPoint globalPos = list.viewport()->mapToGlobal(viewportPos);
    if (item == nullptr) {
        refreshMenu->popup(globalPos);
        return;
    }
    list.setCurrentItem(item);
    Popup(globalPos);
}

bool CameraMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The list would copy the row's text itself; the shortcut copies what the menu does.
        if (key->matches(QKeySequence::Copy)) {
            CopyAddress();
            return true;
        }
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            const QList<QListWidgetItem*> selection = list.selectedItems();
            const QRect row =
                selection.isEmpty() ? QRect() : list.visualItemRect(selection.front());
            Popup(list.viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint()));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CameraMenu::Popup(const QPoint& globalPos)
{
    const bool onCamera = !list.selectedItems().isEmpty() && SelectedAddresses().has_value();
    (onCamera ? cameraMenu : refreshMenu)->popup(globalPos);
}

std::optional<CameraAddresses> CameraMenu::SelectedAddresses() const
{
    // The receive thread may rewrite the entry at any time.
    CameraListLock lock;
    if (SelectedCamera == nullptr) {
        return std::nullopt;
    }
    return AddressesOf(*SelectedCamera);
}

void CameraMenu::CopyAddress()
{
    if (const auto camera = SelectedAddresses()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(camera->baseUrl));
    }
}

void CameraMenu::CopyMacAddress()
{
    if (const auto camera = SelectedAddresses()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(camera->macText));
    }
}

void CameraMenu::OpenNetworkSettings()
{
    if (const auto camera = SelectedAddresses()) {
        NetworkSettingsDlg dialog(credentialsPrompt, *camera, &window);
        dialog.exec();
    }
}

void CameraMenu::OpenAdvancedConfiguration()
{
    if (const auto camera = SelectedAddresses()) {
        CAdvanceCfg& advanceCfg = window.AdvanceCfgDialog();
        advanceCfg.baseUrl = camera->baseUrl;
        advanceCfg.exec();
    }
}

void CameraMenu::OpenDdnsSettings()
{
    if (const auto camera = SelectedAddresses()) {
        CAdvanceCfg& advanceCfg = window.AdvanceCfgDialog();
        advanceCfg.baseUrl = camera->baseUrl;
        advanceCfg.OnDdnsSetting();
    }
}
