#pragma once

#include "CameraAddresses.h"

#include <QList>
#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <string>

class CQuarnDlg;
class CameraReaches;
class CredentialsPrompt;
class QAction;
class QActionGroup;
class QMenu;
class QPoint;
class QTableView;

// The context menu of the finder's camera list. On a camera row (right click, or the Menu key
// or Shift+F10 on the selected row) it offers what can be done with that camera; on empty
// space it offers the list menu: Refresh, sorting and About, which the List button beside
// Refresh offers too, however full the table is. Both offer "Export list…". Ctrl+C copies the
// selected camera's address and F5 refreshes without the menu. Every action works on the
// selected camera.
class CameraMenu : public QObject
{
    Q_OBJECT

public:
    CameraMenu(CQuarnDlg& window, QTableView& list, CredentialsPrompt& credentialsPrompt);

    // Shows the camera menu when a camera is selected, else the list menu, at `globalPos`.
    void Popup(const QPoint& globalPos);
    // What concerns the whole list.
    QMenu& ListMenu() { return *refreshMenu; }
    // The cameras reached from this computer.
    CameraReaches& Reaches() { return *reaches; }

    // The address, with its port when it is not 80.
    void CopyAddress();
    void CopyWebAddress();
    void CopyMacAddress();
    // "Reach from this computer…": offered for a camera outside its card's subnet or one that
    // shares its address.
    void ReachCamera();
    void OpenNetworkSettings();
    void OpenAdvancedConfiguration();
    void OpenDdnsSettings();
    // Saves the camera list as CSV, the same file as ombrin-discover --csv, where the user
    // chooses in a file dialog.
    void ExportList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnContextMenuRequested(const QPoint& viewportPos);
    QMenu* MakeSortMenu();
    void ShowCameraMenu(const QPoint& globalPos);
    std::optional<CameraAddresses> SelectedAddresses() const;

    CQuarnDlg& window;
    QTableView& list;
    CredentialsPrompt& credentialsPrompt;
    QList<QAction*> cameraActions;
    QAction* reachAction = nullptr;
    CameraReaches* reaches = nullptr;
    QAction* refreshAction = nullptr;
    QAction* exportAction = nullptr;
    // One per way of sorting: the order of answering first, then one per column.
    QActionGroup* sortChoices = nullptr;
    QMenu* cameraMenu = nullptr;
    QMenu* refreshMenu = nullptr;
    // The name last typed in Network settings for each camera, by MAC address, for as long as
    // the finder runs.
    std::map<std::string, std::string> typedNames;
};
