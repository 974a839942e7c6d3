#include "CameraMenu.h"

#include "AdvanceCfg.h"
#include "CameraExport.h"
#include "CameraList.h"
#include "CameraReaches.h"
#include "CameraRows.h"
#include "CameraRowsModel.h"
#include "MessageBox.h"
#include "NetworkSettingsDlg.h"
#include "QuarnDlg.h"

#include <QActionGroup>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableView>

namespace {

// The ways of sorting the list menu offers, with their column; -1 is the order of answering.
struct SortChoice
{
    int column;
    const char* text;
};
const SortChoice kSortChoices[] = {
    {-1, "&Order of answering"},  {kAddressColumn, "&Address"}, {kMacColumn, "&MAC address"},
    {kNetmaskColumn, "&Netmask"}, {kGatewayColumn, "&Gateway"}, {kCardColumn, "&Card"},
    {kNotesColumn, "No&tes"},
};

} // namespace

CameraMenu::CameraMenu(CQuarnDlg& window_, QTableView& list_, CredentialsPrompt& prompt)
    : QObject(&window_), window(window_), list(list_), credentialsPrompt(prompt),
      reaches(new CameraReaches(window_))
{
    const auto add = [this](const QString& text) {
        auto* action = new QAction(text, this);
        cameraActions << action;
        return action;
    };
    connect(add(QStringLiteral("&Open web interface")), &QAction::triggered, &window,
            &CQuarnDlg::OnDblclkCameraList);
    QAction* copyAddress = add(QStringLiteral("Copy &address"));
    copyAddress->setShortcut(QKeySequence::Copy);
    connect(copyAddress, &QAction::triggered, this, &CameraMenu::CopyAddress);
    connect(add(QStringLiteral("Copy &web address")), &QAction::triggered, this,
            &CameraMenu::CopyWebAddress);
    connect(add(QStringLiteral("Copy &MAC address")), &QAction::triggered, this,
            &CameraMenu::CopyMacAddress);
    reachAction = add(QStringLiteral("&Reach from this computer…"));
    connect(reachAction, &QAction::triggered, this, &CameraMenu::ReachCamera);
    add(QString())->setSeparator(true);
    connect(add(QStringLiteral("&Network settings…")), &QAction::triggered, this,
            &CameraMenu::OpenNetworkSettings);
    connect(add(QStringLiteral("Ad&vanced configuration…")), &QAction::triggered, this,
            &CameraMenu::OpenAdvancedConfiguration);
    connect(add(QStringLiteral("&DDNS settings…")), &QAction::triggered, this,
            &CameraMenu::OpenDdnsSettings);

    exportAction = new QAction(QStringLiteral("&Export list…"), this);
    connect(exportAction, &QAction::triggered, this, &CameraMenu::ExportList);
    add(QString())->setSeparator(true);
    cameraActions << exportAction;

    refreshAction = new QAction(QStringLiteral("&Refresh"), this);
    refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
    connect(refreshAction, &QAction::triggered, &window, &CQuarnDlg::OnRefresh);
    // Linux window menus have no place for it.
    auto* aboutAction = new QAction(QStringLiteral("A&bout Ombrin finder"), this);
    connect(aboutAction, &QAction::triggered, &window, &CQuarnDlg::OnAbout);

    // The list menu exists from the start: the List button opens it too.
    refreshMenu = new QMenu(&window);
    refreshMenu->setObjectName(QStringLiteral("refreshMenu"));
    refreshMenu->setAccessibleName(QStringLiteral("Camera list"));
    refreshMenu->addAction(refreshAction);
    refreshMenu->addAction(exportAction);
    refreshMenu->addMenu(MakeSortMenu());
    refreshMenu->addSeparator();
    refreshMenu->addAction(aboutAction);

    // The shortcuts work in the window, with or without the menu.
    window.addAction(copyAddress);
    window.addAction(refreshAction);

    list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list, &QWidget::customContextMenuRequested, this, &CameraMenu::OnContextMenuRequested);
    list.installEventFilter(this);
}

QMenu* CameraMenu::MakeSortMenu()
{
    auto* sortMenu = new QMenu(QStringLiteral("&Sort by"), refreshMenu);
    sortMenu->setObjectName(QStringLiteral("sortMenu"));
    sortMenu->setAccessibleName(QStringLiteral("Sort by"));
    sortChoices = new QActionGroup(this);
    for (const SortChoice& choice : kSortChoices) {
        QAction* action = sortMenu->addAction(QString::fromUtf8(choice.text));
        action->setCheckable(true);
        action->setData(choice.column);
        sortChoices->addAction(action);
        connect(action, &QAction::triggered, &window,
                [this, column = choice.column] { window.SortRows(column, Qt::AscendingOrder); });
    }
    // A header click sorts too; the menu shows the choice in force.
    connect(sortMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : sortChoices->actions()) {
            action->setChecked(action->data().toInt() == window.SortColumn());
        }
    });
    return sortMenu;
}

void CameraMenu::ShowCameraMenu(const QPoint& globalPos)
{
    // Made at the first popup: the window opens faster without it.
    if (cameraMenu == nullptr) {
        cameraMenu = new QMenu(&window);
        cameraMenu->setObjectName(QStringLiteral("cameraMenu"));
        cameraMenu->setAccessibleName(QStringLiteral("Camera"));
        cameraMenu->addActions(cameraActions);
        // Only "Reach from this computer…" has a tip: why it is disabled.
        cameraMenu->setToolTipsVisible(true);
    }
    const std::optional<CameraAddresses> camera = SelectedAddresses();
    const bool reachOffered = camera && reaches->CanReach(*camera);
    reachAction->setVisible(reachOffered);
    // Offered, but disabled when the helper cannot run or would refuse: its tip says why.
    const std::optional<QString> whyNot = reachOffered ? reaches->WhyNot(*camera) : std::nullopt;
    reachAction->setEnabled(!whyNot);
    reachAction->setToolTip(whyNot.value_or(QString()));
    reachAction->setStatusTip(whyNot.value_or(QString()));
    cameraMenu->popup(globalPos);
}

void CameraMenu::OnContextMenuRequested(const QPoint& viewportPos)
{
    // A right click on a row chooses its camera; one on empty space offers what concerns the
    // whole list.
    const QModelIndex row = list.indexAt(viewportPos);
    const QPoint globalPos = list.viewport()->mapToGlobal(viewportPos);
    if (!row.isValid()) {
        refreshMenu->popup(globalPos);
        return;
    }
    list.selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
    Popup(globalPos);
}

bool CameraMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The table would copy the cell's text itself; the shortcut copies what the menu does.
        if (key->matches(QKeySequence::Copy)) {
            CopyAddress();
            return true;
        }
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            const QModelIndexList selection = list.selectionModel()->selectedRows();
            const QRect row = selection.isEmpty() ? QRect() : list.visualRect(selection.front());
            Popup(list.viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint()));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CameraMenu::Popup(const QPoint& globalPos)
{
    if (list.selectionModel()->hasSelection() && SelectedAddresses().has_value()) {
        ShowCameraMenu(globalPos);
    } else {
        refreshMenu->popup(globalPos);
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
        QGuiApplication::clipboard()->setText(QString::fromStdString(camera->rowText));
    }
}

void CameraMenu::CopyWebAddress()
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

void CameraMenu::ReachCamera()
{
    if (const auto camera = SelectedAddresses()) {
        reaches->Reach(window, *camera);
    }
}

void CameraMenu::OpenNetworkSettings()
{
    if (const auto camera = SelectedAddresses()) {
        NetworkSettingsDlg dialog(credentialsPrompt, *camera, typedNames[camera->macText], *reaches,
                                  &window);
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
    const std::vector<ListedCamera> cameras = ListedCameras();
    const std::string csv = CameraListCsv(cameras);
    // Written whole or not at all: a failed save leaves an earlier file as it was.
    QSaveFile file(path);
    const auto size = static_cast<qint64>(csv.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(csv.data(), size) != size ||
        !file.commit()) {
        MessageBox::Show(&window, MessageBox::Error,
                         QStringLiteral("The list could not be saved to %1: %2      ")
                             .arg(path, file.errorString()));
        return;
    }
    const QString saved =
        cameras.size() == 1
            ? QStringLiteral("The list of 1 camera was saved to %1.      ")
            : QStringLiteral("The list of %1 cameras was saved to %2.      ").arg(cameras.size());
    MessageBox::Show(&window, MessageBox::Information, saved.arg(QDir::toNativeSeparators(path)));
}
