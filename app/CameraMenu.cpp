/*
 * Builds the two menus of the camera table and carries out their commands. The constructor turns
 * the item tables into actions, wires each to a method here or to the window, and watches the
 * table for context menu requests and keys. Both ways of asking for a menu end in a check of the
 * selection, which picks the camera menu or the list menu. The commands fetch the selected camera
 * afresh through SelectedAddresses when they run, so they do nothing when the selection has gone
 * since the menu opened.
 */
#include "CameraMenu.h"

#include "AdvanceCfg.h"
#include "CameraExport.h"
#include "CameraList.h"
#include "CameraReaches.h"
#include "CameraRows.h"
#include "CameraRowsModel.h"
#include "FinderMenus.h"
#include "FinderTexts.h"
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

CameraMenu::CameraMenu(CQuarnDlg& window_, QTableView& list_, CredentialsPrompt& prompt)
    : QObject(&window_), window(window_), list(list_), credentialsPrompt(prompt),
      reaches(new CameraReaches(window_))
{
    // Filled in by the CopyAddress case of the loop and used after it, so the item table has to
    // contain that command.
    QAction* copyAddress = nullptr;
    for (const FinderMenuItem& item : CameraMenuItems(true)) {
        // Kept in a member because the list menu shows this same action too: one QAction in two
        // menus has one text, one connection and one enabled state.
        if (item.command == FinderCommand::ExportList) {
            exportAction = new QAction(QString::fromUtf8(item.text), this);
            connect(exportAction, &QAction::triggered, this, &CameraMenu::ExportList);
            cameraActions << exportAction;
            continue;
        }
        // Each item gets an action, in table order, and cameraActions keeps that order for the
        // menu made later.
        auto* action = new QAction(QString::fromUtf8(item.text), this);
        cameraActions << action;
        switch (item.command) {
        case FinderCommand::OpenWebInterface:
            connect(action, &QAction::triggered, &window, &CQuarnDlg::OnDblclkCameraList);
            break;
        case FinderCommand::CopyAddress:
            copyAddress = action;
            copyAddress->setShortcut(QKeySequence::Copy);
            connect(action, &QAction::triggered, this, &CameraMenu::CopyAddress);
            break;
        case FinderCommand::CopyWebAddress:
            connect(action, &QAction::triggered, this, &CameraMenu::CopyWebAddress);
            break;
        case FinderCommand::CopyMacAddress:
            connect(action, &QAction::triggered, this, &CameraMenu::CopyMacAddress);
            break;
        case FinderCommand::ReachCamera:
            reachAction = action;
            connect(action, &QAction::triggered, this, &CameraMenu::ReachCamera);
            break;
        case FinderCommand::NetworkSettings:
            connect(action, &QAction::triggered, this, &CameraMenu::OpenNetworkSettings);
            break;
        case FinderCommand::AdvancedConfiguration:
            connect(action, &QAction::triggered, this, &CameraMenu::OpenAdvancedConfiguration);
            break;
        case FinderCommand::DdnsSettings:
            connect(action, &QAction::triggered, this, &CameraMenu::OpenDdnsSettings);
            break;
        // A command without a case of its own ends up as a separator, so a new command needs a
        // case here before it can be chosen.
        default:
            action->setSeparator(true);
            break;
        }
    }

    // The list menu exists from the start: the List button opens it too.
    refreshMenu = new QMenu(&window);
    refreshMenu->setObjectName(QStringLiteral("refreshMenu"));
    refreshMenu->setAccessibleName(QStringLiteral("Camera list"));
    for (const FinderMenuItem& item : ListMenuItems()) {
        switch (item.command) {
        case FinderCommand::Refresh:
            refreshAction = refreshMenu->addAction(QString::fromUtf8(item.text));
            refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
            connect(refreshAction, &QAction::triggered, &window, &CQuarnDlg::OnRefresh);
            break;
        case FinderCommand::ExportList:
            refreshMenu->addAction(exportAction);
            break;
        case FinderCommand::SortBy:
            refreshMenu->addMenu(MakeSortMenu());
            break;
        case FinderCommand::About:
            // Linux window menus have no place for it.
            connect(refreshMenu->addAction(QString::fromUtf8(item.text)), &QAction::triggered,
                    &window, &CQuarnDlg::OnAbout);
            break;
        default:
            refreshMenu->addSeparator();
            break;
        }
    }

    // The shortcuts work in the window, with or without the menu.
    window.addAction(copyAddress);
    window.addAction(refreshAction);

    list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list, &QWidget::customContextMenuRequested, this, &CameraMenu::OnContextMenuRequested);
    // The filter sees key presses before the table does, which lets eventFilter take Ctrl+C and
    // the menu keys away from it.
    list.installEventFilter(this);
}

QMenu* CameraMenu::MakeSortMenu()
{
    auto* sortMenu = new QMenu(QString::fromUtf8(kSortByText), refreshMenu);
    sortMenu->setObjectName(QStringLiteral("sortMenu"));
    sortMenu->setAccessibleName(QStringLiteral("Sort by"));
    // A QActionGroup is exclusive by default, so the choices behave like radio buttons: checking
    // one clears the one checked before.
    sortChoices = new QActionGroup(this);
    for (const SortChoice& choice : SortChoices()) {
        QAction* action = sortMenu->addAction(QString::fromUtf8(choice.text));
        action->setCheckable(true);
        action->setData(choice.column);
        sortChoices->addAction(action);
        // The column is copied into the lambda, since `choice` is gone by the time the action is
        // triggered. A choice made here sorts in ascending order whatever the order was before.
        connect(action, &QAction::triggered, &window,
                [this, column = choice.column] { window.SortRows(column, Qt::AscendingOrder); });
    }
    // A header click sorts too; the menu shows the choice in force.
    connect(sortMenu, &QMenu::aboutToShow, this, [this] {
        // The marks are set at each opening from the window's sort column, compared with the
        // column stored as the action's data. If the window sorts by column 2, the action holding
        // 2 is checked and the others are cleared.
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
    // The actions are shared by all cameras and keep their state between popups, so visibility,
    // enabling and tips are set again each time. Without a selected camera the reach action is
    // hidden.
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
    // Popup looks at the selection and not at the click, so the clicked row must be selected
    // first, or the menu would act on the camera selected before.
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
            // Returning true ends the key press here, so the table never handles it.
            CopyAddress();
            return true;
        }
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            // With the keyboard there is no click position: the menu opens at the bottom left of
            // the selected row, or at the viewport's top left corner when no row is selected.
            // visualRect gives viewport coordinates, hence the mapping through the viewport.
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
    // A selected row alone is not enough: its entry must also be found in the camera list,
    // otherwise the list menu opens.
    if (MenuToShow(list.selectionModel()->hasSelection() && SelectedAddresses().has_value()) ==
        FinderMenu::Camera) {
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
    // The result is built while the lock is held and does not point into the list, so callers can
    // open dialogs with it without holding the lock. The entry pointer itself must not leave this
    // function.
    return AddressesOf(*entry);
}

// The three copy commands differ only in the command given to CopiedText, which picks the text
// from the same three strings. With no camera selected the clipboard keeps its content.
void CameraMenu::CopyAddress()
{
    if (const auto camera = SelectedAddresses()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(CopiedText(
            FinderCommand::CopyAddress, camera->rowText, camera->baseUrl, camera->macText)));
    }
}

void CameraMenu::CopyWebAddress()
{
    if (const auto camera = SelectedAddresses()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(CopiedText(
            FinderCommand::CopyWebAddress, camera->rowText, camera->baseUrl, camera->macText)));
    }
}

void CameraMenu::CopyMacAddress()
{
    if (const auto camera = SelectedAddresses()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(CopiedText(
            FinderCommand::CopyMacAddress, camera->rowText, camera->baseUrl, camera->macText)));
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
        // Indexing the map adds an empty name the first time a camera's settings are opened; later
        // openings find the entry under the same MAC address, even if the camera's IP address has
        // changed.
        NetworkSettingsDlg dialog(credentialsPrompt, *camera, typedNames[camera->macText], *reaches,
                                  &window);
        dialog.exec();
    }
}

void CameraMenu::OpenAdvancedConfiguration()
{
    if (const auto camera = SelectedAddresses()) {
        CAdvanceCfg& advanceCfg = window.AdvanceCfgDialog();
        // Must come before exec, which copies the members into the controls: selected afterwards,
        // the window would show the previous camera's values.
        advanceCfg.SelectCamera(camera->macText, camera->baseUrl);
        advanceCfg.exec();
    }
}

void CameraMenu::OpenDdnsSettings()
{
    if (const auto camera = SelectedAddresses()) {
        CAdvanceCfg& advanceCfg = window.AdvanceCfgDialog();
        advanceCfg.SelectCamera(camera->macText, camera->baseUrl);
        // Goes straight to the DDNS dialog while the advanced window stays closed; OnDdnsSetting
        // then places it over that window's parent.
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
    // Cancelling ends here, before the list is read or a file is touched.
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
    // The order matters: each step runs only if the one before it succeeded, and commit is what
    // replaces the target file. If 1200 bytes are due and write reports 1000, commit is never
    // reached and QSaveFile drops its temporary file when it goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv.data(), size) != size ||
        !file.commit()) {
        MessageBox::Show(&window, MessageBox::Error,
                         QString::fromStdString(ExportFailedText(
                             path.toStdString(), file.errorString().toStdString())));
        return;
    }
    // The count comes from the same snapshot as the CSV, so it matches the saved file even if more
    // cameras have answered since.
    MessageBox::Show(&window, MessageBox::Information,
                     QString::fromStdString(ExportSavedText(
                         cameras.size(), QDir::toNativeSeparators(path).toStdString())));
}
