#include "CameraMenu.h"

#include "AdvanceCfg.h"
#include "CameraExport.h"
#include "CameraList.h"
#include "CameraRows.h"
#include "MessageBox.h"
#include "NetworkSettingsDlg.h"
#include "QuarnDlg.h"

#include <QClipboard>
#include <QDate>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>

CameraMenu::CameraMenu(CQuarnDlg& window_, QListWidget& list_, CredentialsPrompt& prompt)
    : QObject(&window_), window(window_), list(list_), credentialsPrompt(prompt)
{
    const auto add = [this](const QString& text) {
        auto* action = new QAction(text, this);
        cameraActions << action;
        return action;
    };
    connect(add(QStringLiteral("Open web interface")), &QAction::triggered, &window,
            &CQuarnDlg::OnDblclkCameraList);
    QAction* copyAddress = add(QStringLiteral("Copy address"));
    copyAddress->setShortcut(QKeySequence::Copy);
    connect(copyAddress, &QAction::triggered, this, &CameraMenu::CopyAddress);
    connect(add(QStringLiteral("Copy MAC address")), &QAction::triggered, this,
            &CameraMenu::CopyMacAddress);
    add(QString())->setSeparator(true);
    connect(add(QStringLiteral("Network settings…")), &QAction::triggered, this,
            &CameraMenu::OpenNetworkSettings);
    connect(add(QStringLiteral("Advanced configuration…")), &QAction::triggered, this,
            &CameraMenu::OpenAdvancedConfiguration);
    connect(add(QStringLiteral("DDNS settings…")), &QAction::triggered, this,
            &CameraMenu::OpenDdnsSettings);

    exportAction = new QAction(QStringLiteral("Export list…"), this);
    connect(exportAction, &QAction::triggered, this, &CameraMenu::ExportList);
    add(QString())->setSeparator(true);
    cameraActions << exportAction;

    refreshAction = new QAction(QStringLiteral("Refresh"), this);
    refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
    connect(refreshAction, &QAction::triggered, &window, &CQuarnDlg::OnRefresh);
    auto* sortAction = new QAction(QStringLiteral("Sort by address"), this);
    sortAction->setCheckable(true);
    sortAction->setChecked(window.SortsByAddress());
    connect(sortAction, &QAction::toggled, &window, &CQuarnDlg::SetSortByAddress);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    // Linux window menus have no place for it.
    auto* aboutAction = new QAction(QStringLiteral("About Ombrin finder"), this);
    connect(aboutAction, &QAction::triggered, &window, &CQuarnDlg::OnAbout);
    listActions = {refreshAction, exportAction, sortAction, separator, aboutAction};

    // The shortcuts work in the window, with or without the menu.
    window.addAction(copyAddress);
    window.addAction(refreshAction);

    list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list, &QWidget::customContextMenuRequested, this, &CameraMenu::OnContextMenuRequested);
    list.installEventFilter(this);
}

void CameraMenu::Show(QMenu*& menu, const char* name, const QString& accessibleName,
                      const QList<QAction*>& actions, const QPoint& globalPos)
{
    // Made at the first popup: the window opens faster without them.
    if (menu == nullptr) {
        menu = new QMenu(&window);
        menu->setObjectName(QLatin1String(name));
        menu->setAccessibleName(accessibleName);
        menu->addActions(actions);
    }
    menu->popup(globalPos);
}

void CameraMenu::OnContextMenuRequested(const QPoint& viewportPos)
{
    // A right click on a row chooses its camera; one on empty space offers what concerns the
    // whole list.
    QListWidgetItem* item = list.itemAt(viewportPos);
    const QPoint globalPos = list.viewport()->mapToGlobal(viewportPos);
    if (item == nullptr) {
        Show(refreshMenu, "refreshMenu", QStringLiteral("Camera list"), listActions, globalPos);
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
    if (!list.selectedItems().isEmpty() && SelectedAddresses().has_value()) {
        Show(cameraMenu, "cameraMenu", QStringLiteral("Camera"), cameraActions, globalPos);
    } else {
        Show(refreshMenu, "refreshMenu", QStringLiteral("Camera list"), listActions, globalPos);
    }
}

std::optional<CameraAddresses> CameraMenu::SelectedAddresses() const
{
    // The receive thread may rewrite the entry at any time.
    const CameraListLock lock;
    const CameraEntry* entry = SelectedCamera(list);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return AddressesOf(*entry);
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
        advanceCfg.SelectCamera(camera->macText, camera->baseUrl);
        advanceCfg.exec();
    }
}

void CameraMenu::OpenDdnsSettings()
{
    if (const auto camera = SelectedAddresses()) {
        CAdvanceCfg& advanceCfg = window.AdvanceCfgDialog();
        advanceCfg.SelectCamera(camera->macText, camera->baseUrl);
        advanceCfg.OnDdnsSetting();
    }
}

void CameraMenu::ExportList()
{
    QFileDialog dialog(&window, QStringLiteral("Export list"));
    dialog.setObjectName(QStringLiteral("exportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(
        QStringLiteral("cameras-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().front();
    // The list as it is when the user saves, rows the window shows meanwhile included.
    const std::string csv = CameraListCsv(ListedCameras());
    // Written whole or not at all: a failed save leaves an earlier file as it was.
    QSaveFile file(path);
    const auto size = static_cast<qint64>(csv.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(csv.data(), size) != size ||
        !file.commit()) {
        MessageBox::Show(&window, MessageBox::Error,
                         QStringLiteral("The list could not be saved to %1: %2      ")
                             .arg(path, file.errorString()));
    }
}
