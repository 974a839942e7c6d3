#pragma once

#include "CameraListView.h"
#include "RowHandOff.h"
#include "SettingsWindows.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <windows.h>

// What the finder needs to know of one camera for a command, read under listSemaphore.
struct SelectedCameraTexts
{
    std::string rowText;
    std::string baseUrl;
    std::string macText;
};

// The finder window: the list of found cameras with its filter, Refresh and the List button,
// over the hidden settings panel. It shows each stored reply as a row, opens a camera's web page
// on a double-click, and offers the camera and list menus of the Linux window.
class FinderWindow
{
public:
    // Creates the window from its template; null when it cannot be made.
    static HWND Create(HINSTANCE instance, FinderWindow& window);

    // The dialog procedure's work; returns what the procedure returns.
    INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    BOOL OnInitDialog(HWND dialog);
    void OnDestroy();
    void OnCommand(int id, int code);
    bool OnNotify(const NMHDR& header, LRESULT& result);
    void OnContextMenu(HWND from, LPARAM position);
    void OnSize(int width, int height);
    void OnGetMinMaxInfo(MINMAXINFO& info) const;
    void OnDpiChanged(int dpi, const RECT& suggested);
    void OnRowsWaiting();
    void StartReceiving();

    void OnSelchangeCameraList();
    void ShowSelectedCamera(const CameraEntry& entry);
    // The Connection status: the entry's addresses; the caller holds listSemaphore.
    void ShowConnectionStatus(const CameraEntry& entry);
    // After Submit, when the camera turned up at its new address late: the Connection status
    // follows the camera of MAC address `mac`, if it is still the selected one.
    void FollowSubmittedCamera(const std::string& mac);
    void OnDblclkCameraList();
    void OnRefresh();
    void OnDhcp();
    void OnCancel();
    void OnOk();
    void OnAbout();
    void OnFilterChanged();
    void OnHeaderClicked(int column);
    void OnSubmit();
    void OpenSettingsWindow(int command);
    // Remembered between runs.
    void SortRows(SortState sort);
    void CopySelected(FinderCommand command);
    void ShowCameraMenu(POINT screen);
    void ShowListMenu(POINT screen);

    std::optional<SelectedCameraTexts> SelectedCamera() const;
    std::optional<CameraAddresses> SelectedCameraAddresses() const;
    void SetAddressCtrlsEnabled(bool enabled);
    void StartSearch();
    void UpdateTitle();
    void UpdatePlaceholder();
    void GrowForColumns(int columnsWidth);
    // The place, size and column widths of the last run, and keeping them for the next.
    void RestoreLook();
    void KeepLook() const;
    HWND Item(int id) const { return GetDlgItem(dialog, id); }

    HWND dialog = nullptr;
    HWND list = nullptr;
    HWND placeholder = nullptr;
    std::unique_ptr<CameraListView> cameras;
    std::unique_ptr<RowHandOff> handOff;
    std::thread rxThreadHandle;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    // What the empty list says while no camera has answered.
    std::string waitingText;
    int dpi = 96;

    // The template's client area and controls' rectangles, in pixels, from which the window
    // lays itself out when it grows.
    SIZE templateClient{};
    SIZE templateWindow{};
    RECT templateFilter{};
    RECT templateList{};
    RECT templateHelpText{};
    RECT templateRefresh{};
    RECT templateListMenu{};

    // The hidden settings panel's values.
    std::array<std::uint8_t, 4> savedGateway{};
    std::array<std::uint8_t, 4> savedIp{};
    std::array<std::uint8_t, 4> savedNetmask{};
    std::string cameraName;
    std::string macText;
    std::int32_t useDhcp = 0;
};
