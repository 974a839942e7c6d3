#pragma once

#include "CommandDialog.h"

#include <QIcon>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class CAdvanceCfg;
class CameraMenu;
class CameraRowsFilter;
class CameraRowsModel;
class CredentialsPrompt;
class IconButton;
class IpAddressCtrl;
class ListPlaceholder;
class QTableView;
class QTimer;
class RowDrain;
struct CameraEntry;

namespace Ui {
class CQuarnDlg;
}

// Starts the receive thread with the window as its context; throws std::system_error when no
// thread can be created. Tests put a stand-in here.
using RxThreadStarter = std::function<std::thread(void* context)>;
std::thread StartRxThread(void* context);

// The finder window: the list of found cameras, the help text and Refresh, with the hidden
// settings panel. It shows each stored reply as a row and opens a camera's web page on a
// double-click. Submit sends the panel's values to the selected camera through the window's
// own request job.
class CQuarnDlg : public CommandDialog
{
    Q_OBJECT

public:
    // `credentialsPrompt` answers the devices that ask for credentials; it outlives the window.
    explicit CQuarnDlg(CredentialsPrompt& credentialsPrompt,
                       RxThreadStarter startRxThread = StartRxThread, QWidget* parent = nullptr);
    ~CQuarnDlg() override;

    // The window's system commands: ids 16 to 31 open the About box, Close closes the window.
    void OnSysCommand(unsigned id, long param);

    // The camera callback: runs on the receive thread with listSemaphore held, and hands the
    // row of CameraList.lastTouched to the window without waiting for it.
    static void UpdateCameraRow(void* context);

    void OnSelchangeCameraList();
    void OnDblclkCameraList();
    void OnRefresh();
    void OnDhcp();
    void OnSubmit();
    void OnAdvanced();
    // Rows sorted by a column, or in the order the cameras answered for column -1; remembered
    // between runs. Sorting moves rows, never the highlight off its camera.
    void SortRows(int column, Qt::SortOrder order);
    int SortColumn() const;
    // Puts the keyboard focus in the filter field, its text chosen to be typed over.
    void FocusFilter();
    void OnAbout();

    // The Advanced Configuration dialog, created at its first use.
    CAdvanceCfg& AdvanceCfgDialog();

protected:
    bool DoDataExchange(bool saveAndValidate) override;
    bool OnInitDialog();
    void OnDestroy();

    void showEvent(QShowEvent* event) override;
    // The list and the filter take whatever room the window gains; the help text and the buttons
    // keep their size and stay centred below them.
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fills the hidden panel from the selected entry; caller holds listSemaphore.
    void ShowSelectedCamera(const CameraEntry& entry);
    // The Connection status: the entry's addresses; caller holds listSemaphore.
    void ShowConnectionStatus(const CameraEntry& entry);
    // After Submit, when the camera turned up at its new address late: the Connection status
    // follows the camera of MAC address `mac`, if it is still the selected one.
    void FollowSubmittedCamera(const std::string& mac);
    // The web address of the highlighted row's camera, as it is now; nothing when no row with a
    // camera is highlighted.
    std::optional<std::string> SelectedBaseUrl() const;
    void SetAddressCtrlsEnabled(bool enabled);
    // The list says it is searching while the probe rounds run, and then, while it stays empty,
    // that no camera answered; or at once that no card can probe.
    void StartSearch();
    void OnSearchOver();
    // "Ombrin finder", with the number of cameras once one is found, and how many of them the
    // filter keeps.
    void UpdateTitle();
    // A header click sorts by its column, ascending and then descending; a third click brings
    // back the order in which the cameras answered.
    void OnHeaderClicked(int column);
    void RestoreListLook();
    void SaveListLook();

    std::unique_ptr<Ui::CQuarnDlg> ui;
    // One row per camera, and what the table shows of them.
    CameraRowsModel* cameraModel = nullptr;
    CameraRowsFilter* shownRows = nullptr;
    // The receive thread's rows on their way to the model.
    std::unique_ptr<RowDrain> cameraRows;
    CredentialsPrompt& credentialsPrompt;
    RxThreadStarter startRxThread;

    std::thread rxThreadHandle;
    std::unique_ptr<CAdvanceCfg> advanceCfg;
    std::array<std::uint8_t, 4> savedGateway{};
    std::array<std::uint8_t, 4> savedIp{};
    std::array<std::uint8_t, 4> savedNetmask{};
    QTableView* cameraListBox = nullptr;
    IpAddressCtrl* gatewayCtrl = nullptr;
    IpAddressCtrl* ipCtrl = nullptr;
    IpAddressCtrl* netmaskCtrl = nullptr;
    std::string cameraName;
    std::string macText;
    std::int32_t useDhcp = 0;
    QIcon hIcon;
    IconButton* submitButton = nullptr;
    IconButton* exitButton = nullptr;
    CameraMenu* cameraMenu = nullptr;
    ListPlaceholder* placeholder = nullptr;
    QTimer* searchTimer = nullptr;
    // The template's geometry, which the window and its visible controls have at its least size.
    QSize templateSize;
    QRect templateFilter;
    QRect templateList;
    QRect templateHelpText;
    QRect templateRefresh;
    QRect templateListMenu;

    bool initialised = false;
    bool destroyed = false;
};
