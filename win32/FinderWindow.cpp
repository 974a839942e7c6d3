#include "FinderWindow.h"

#include "AboutBox.h"
#include "ApplicationName.h"
#include "CameraList.h"
#include "CameraText.h"
#include "ExportList.h"
#include "FinderIds.h"
#include "FinderTexts.h"
#include "KeptWindowLook.h"
#include "MessageBoxes.h"
#include "Probe.h"
#include "RxThread.h"
#include "SettingsWindows.h"
#include "ShellCalls.h"
#include "Utf8Text.h"
#include "WideText.h"

#include <algorithm>
#include <commctrl.h>
#include <system_error>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace {

// The receive thread's rows wait for the GUI thread.
constexpr UINT kRowsWaiting = WM_APP + 1;
// The window is up: the search may read the list of cards, which takes a while.
constexpr UINT kWindowShown = WM_APP + 2;
// Rows written per message: the GUI thread goes back to its queue in between, so that a flood
// of replies never keeps it from painting.
constexpr std::size_t kRowsPerMessage = 512;

// The last probe round goes out 750 ms after the first; cameras answer well within the rest.
constexpr UINT kSearchTimer = 1;
constexpr UINT kSearchMilliseconds = 2000;

// Where the finder keeps, between runs, the sort the user chose, and its place and columns.
constexpr const wchar_t* kSettingsKey = L"Software\\ombrin\\ombrin-finder";

SortState SavedSort()
{
    DWORD column = 0;
    DWORD descending = 0;
    DWORD size = sizeof column;
    if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, L"SortColumn", RRF_RT_REG_DWORD, nullptr,
                     &column, &size) != ERROR_SUCCESS) {
        return {};
    }
    size = sizeof descending;
    RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, L"SortDescending", RRF_RT_REG_DWORD, nullptr,
                 &descending, &size);
    // -1, the order of answering, is kept as its 32 bits; an unknown column falls back to it.
    const auto number = static_cast<int>(column);
    if (number < -1 || number >= kCameraColumnCount) {
        return {};
    }
    return {number, number >= 0 && descending != 0};
}

void SaveSort(SortState sort)
{
    const auto column = static_cast<DWORD>(sort.column);
    const DWORD descending = sort.descending ? 1 : 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"SortColumn", REG_DWORD, &column,
                    sizeof column);
    RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"SortDescending", REG_DWORD, &descending,
                    sizeof descending);
}

// Workspace coordinates, which a window's normal place is given in, start at the corner of the
// primary screen's work area.
POINT WorkspaceOrigin()
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return {monitor.rcWork.left, monitor.rcWork.top};
}

// How many rows the window shows at first, where the screen has room.
constexpr int kFirstRows = 15;

// The system command that opens the About box: ids 16 to 31, the low four bits being the
// system's own.
constexpr WPARAM kAboutCommand = 0x0010;

INT_PTR CALLBACK FinderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    }
    auto* window = reinterpret_cast<FinderWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return window != nullptr ? window->Handle(dialog, message, wParam, lParam) : FALSE;
}

RECT ChildRect(HWND dialog, HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void Place(HWND control, const RECT& rect)
{
    SetWindowPos(control, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Moved(RECT rect, int dx, int dy)
{
    OffsetRect(&rect, dx, dy);
    return rect;
}

void SetText(HWND control, const std::string& utf8)
{
    SetWindowTextW(control, WideFromUtf8(utf8).c_str());
}

std::wstring TextOf(HWND control)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

LPARAM IpAddressOf(const std::array<std::uint8_t, 4>& address)
{
    return static_cast<LPARAM>(MAKEIPADDRESS(address[0], address[1], address[2], address[3]));
}

void PutOnClipboard(HWND owner, const std::wstring& text)
{
    if (!OpenClipboard(owner)) {
        return;
    }
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

} // namespace

HWND FinderWindow::Create(HINSTANCE instance, FinderWindow& window)
{
    return CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_QUARN_DIALOG), nullptr, FinderProc,
                              reinterpret_cast<LPARAM>(&window));
}

INT_PTR FinderWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(window);
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) {
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CONTEXTMENU:
        OnContextMenu(reinterpret_cast<HWND>(wParam), lParam);
        return TRUE;
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
        return TRUE;
    case WM_DPICHANGED:
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == kSearchTimer) {
            KillTimer(dialog, kSearchTimer);
            waitingText = kNoAnswerText;
            UpdatePlaceholder();
        }
        return TRUE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == kAboutCommand) {
            OnAbout();
            return TRUE;
        }
        return FALSE;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<INT_PTR>(bigIcon);
    case WM_CLOSE:
        OnCancel();
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return TRUE;
    case kRowsWaiting:
        OnRowsWaiting();
        return TRUE;
    case kWindowShown:
        StartReceiving();
        StartSearch();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL FinderWindow::OnInitDialog(HWND window)
{
    dialog = window;
    list = Item(IDC_CAMERA_LIST);
    if (HDC screen = GetDC(dialog)) {
        dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(dialog, screen);
    }
    RECT client{};
    GetClientRect(dialog, &client);
    templateClient = {client.right, client.bottom};
    RECT frame{};
    GetWindowRect(dialog, &frame);
    templateWindow = {frame.right - frame.left, frame.bottom - frame.top};
    templateFilter = ChildRect(dialog, Item(IDC_FILTER));
    templateList = ChildRect(dialog, list);
    templateHelpText = ChildRect(dialog, Item(IDC_HELP_TEXT));
    templateRefresh = ChildRect(dialog, Item(IDC_REFRESH));
    templateListMenu = ChildRect(dialog, Item(IDC_LIST_MENU));

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    bigIcon =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APPLICATION_ICON), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    smallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APPLICATION_ICON),
                                              IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));

    SendMessageW(Item(IDC_FILTER), EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(L"Filter by address, MAC or card"));
    SendMessageW(Item(IDC_NAME), EM_LIMITTEXT, 20, 0);
    cameras = std::make_unique<CameraListView>(dialog, list);
    GrowForColumns(cameras->SizeColumns());
    cameras->SortBy(SavedSort());
    RestoreLook();
    // The text drawn in the empty list; clicks go through it to the list.
    placeholder = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_CENTER | SS_NOPREFIX, 0, 0, 0, 0,
                                  list, nullptr, instance, nullptr);
    SendMessageW(placeholder, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);

    // One message at a time: posting never waits for the GUI thread, and a flood of replies
    // costs one message per drain. Should the queue be full, the next reply tries again.
    handOff = std::make_unique<RowHandOff>(
        this, [window = dialog] { return PostMessageW(window, kRowsWaiting, 0, 0) != 0; });
    handOff->Connect();
    SetCameraCallback(&RowHandOff::QueueLastTouched);
    // The list says it searches at once; the receive thread starts, and whether a card can probe
    // at all is read, once the window is up, which comes the sooner. The thread binds its socket
    // before it probes, so no answer is missed.
    waitingText = kSearchingText;
    UpdatePlaceholder();
    PostMessageW(dialog, kWindowShown, 0, 0);
    UpdateTitle();
    // The focus goes to the first control that takes it: the filter box.
    return TRUE;
}

void FinderWindow::StartReceiving()
{
    try {
        rxThreadHandle = std::thread(RxThread, this);
    } catch (const std::system_error&) {
        MessageBoxW(dialog, L"Create Rx Thread error!      ", L"MSG", MB_OK);
        ExitProcess(static_cast<UINT>(-1));
    }
}

void FinderWindow::GrowForColumns(int columnsWidth)
{
    // At first wide enough for every column and tall enough for a good many rows, within the
    // screen the window opens on.
    const int scrollBar = GetSystemMetrics(SM_CXVSCROLL);
    const int frames = 2 * GetSystemMetrics(SM_CXEDGE);
    // A row is a line of the list's font and a few pixels; the header about as high.
    int lineHeight = 16;
    if (HDC screen = GetDC(list)) {
        const HGDIOBJ old =
            SelectObject(screen, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(screen, &metrics)) {
            lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
        }
        SelectObject(screen, old);
        ReleaseDC(list, screen);
    }
    const int wantWidth = columnsWidth + scrollBar + frames;
    const int wantHeight = (kFirstRows + 1) * (lineHeight + 4) + 4 + frames;
    const int listWidth = templateList.right - templateList.left;
    const int listHeight = templateList.bottom - templateList.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = std::min<int>(templateWindow.cx + std::max(0, wantWidth - listWidth),
                                    work.right - work.left);
    const int height = std::min<int>(templateWindow.cy + std::max(0, wantHeight - listHeight),
                                     work.bottom - work.top);
    SetWindowPos(dialog, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void FinderWindow::RestoreLook()
{
    const KeptWindowLook look = ReadWindowLook(kSettingsKey);
    if (look.dpi == 0) {
        return;
    }
    if (look.columnWidths.size() == static_cast<std::size_t>(kCameraColumnCount)) {
        for (int column = 0; column < kCameraColumnCount; ++column) {
            ListView_SetColumnWidth(
                list, column,
                MulDiv(look.columnWidths[static_cast<std::size_t>(column)], dpi, look.dpi));
        }
    }
    if (!look.place) {
        return;
    }
    // The size follows the DPI; never below the template's.
    RECT place = *look.place;
    place.right = place.left +
                  std::max<int>(templateWindow.cx, MulDiv(place.right - place.left, dpi, look.dpi));
    place.bottom = place.top + std::max<int>(templateWindow.cy,
                                             MulDiv(place.bottom - place.top, dpi, look.dpi));
    // A place on a screen that is no longer there, or larger than the screen it is on, comes
    // back within the nearest screen's work area.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const HMONITOR on = MonitorFromRect(&place, MONITOR_DEFAULTTONULL);
    GetMonitorInfoW(on != nullptr ? on : MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST),
                    &monitor);
    const RECT& work = monitor.rcWork;
    if (on == nullptr || place.right - place.left > work.right - work.left ||
        place.bottom - place.top > work.bottom - work.top) {
        place = BroughtOnto(place, work);
    }
    SetWindowPos(dialog, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FinderWindow::KeepLook() const
{
    KeptWindowLook look;
    look.dpi = dpi;
    // Where it stands when not maximised nor minimised.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(dialog, &placement)) {
        const POINT origin = WorkspaceOrigin();
        RECT place = placement.rcNormalPosition;
        OffsetRect(&place, origin.x, origin.y);
        look.place = place;
    }
    for (int column = 0; column < kCameraColumnCount; ++column) {
        look.columnWidths.push_back(ListView_GetColumnWidth(list, column));
    }
    KeepWindowLook(kSettingsKey, look);
}

void FinderWindow::OnSize(int width, int height)
{
    if (!cameras) {
        return;
    }
    // The list and the filter take whatever room the window gains; the help text and the
    // buttons keep their size and stay centred below them.
    const int dx = std::max(0, width - static_cast<int>(templateClient.cx));
    const int dy = std::max(0, height - static_cast<int>(templateClient.cy));
    RECT filter = templateFilter;
    filter.right += dx;
    Place(Item(IDC_FILTER), filter);
    RECT listRect = templateList;
    listRect.right += dx;
    listRect.bottom += dy;
    Place(list, listRect);
    Place(Item(IDC_HELP_TEXT), Moved(templateHelpText, dx / 2, dy));
    Place(Item(IDC_REFRESH), Moved(templateRefresh, dx / 2, dy));
    Place(Item(IDC_LIST_MENU), Moved(templateListMenu, dx / 2, dy));
    UpdatePlaceholder();
}

void FinderWindow::OnGetMinMaxInfo(MINMAXINFO& info) const
{
    if (templateWindow.cx > 0) {
        info.ptMinTrackSize = {templateWindow.cx, templateWindow.cy};
    }
}

void FinderWindow::OnDpiChanged(int newDpi, const RECT& suggested)
{
    cameras->ScaleColumns(dpi, newDpi);
    dpi = newDpi;
    SetWindowPos(dialog, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FinderWindow::OnDestroy()
{
    KeepLook();
    KillTimer(dialog, kSearchTimer);
    handOff->Disconnect();
    ClearCameraList();
    // The receive thread runs on until the process ends.
    if (rxThreadHandle.joinable()) {
        rxThreadHandle.detach();
    }
    PostQuitMessage(0);
}

void FinderWindow::OnRowsWaiting()
{
    std::vector<RowUpdate> rows;
    {
        const CameraListLock lock;
        bool more = false;
        rows = handOff->Take(kRowsPerMessage, more);
        if (more) {
            handOff->WakeAgain();
        }
    }
    if (rows.empty()) {
        return;
    }
    cameras->Show(rows);
    UpdateTitle();
    UpdatePlaceholder();
}

void FinderWindow::OnCommand(int id, int code)
{
    switch (id) {
    case IDOK:
        OnOk();
        break;
    case IDCANCEL:
        OnCancel();
        break;
    case IDC_REFRESH:
        if (code == BN_CLICKED) {
            OnRefresh();
        }
        break;
    case IDM_REFRESH:
        // From the list menu or from F5.
        OnRefresh();
        break;
    case IDC_LIST_MENU: {
        RECT button{};
        GetWindowRect(Item(IDC_LIST_MENU), &button);
        ShowListMenu({button.left, button.bottom});
        break;
    }
    case IDC_FILTER:
        if (code == EN_CHANGE) {
            OnFilterChanged();
        }
        break;
    case IDC_DHCP:
        OnDhcp();
        break;
    case IDC_SUBMIT:
        OnSubmit();
        break;
    case IDM_NETWORK_SETTINGS:
    case IDM_ADVANCED_CONFIGURATION:
    case IDM_DDNS_SETTINGS:
        OpenSettingsWindow(id);
        break;
    case IDM_FOCUS_FILTER:
        SetFocus(Item(IDC_FILTER));
        SendMessageW(Item(IDC_FILTER), EM_SETSEL, 0, -1);
        break;
    case IDM_OPEN_WEB_INTERFACE:
        OnDblclkCameraList();
        break;
    case IDM_COPY_ADDRESS:
        CopySelected(FinderCommand::CopyAddress);
        break;
    case IDM_COPY_WEB_ADDRESS:
        CopySelected(FinderCommand::CopyWebAddress);
        break;
    case IDM_COPY_MAC_ADDRESS:
        CopySelected(FinderCommand::CopyMacAddress);
        break;
    case IDM_EXPORT_LIST:
        ExportList(dialog);
        break;
    case IDM_ABOUT:
        OnAbout();
        break;
    default:
        if (id >= IDM_SORT_FIRST && id < IDM_SORT_FIRST + static_cast<int>(SortChoices().size())) {
            SortRows({SortChoices()[static_cast<std::size_t>(id - IDM_SORT_FIRST)].column, false});
        }
        break;
    }
}

bool FinderWindow::OnNotify(const NMHDR& header, LRESULT& result)
{
    if (header.hwndFrom != list || !cameras) {
        return false;
    }
    switch (header.code) {
    case NM_DBLCLK:
        OnDblclkCameraList();
        return false;
    case LVN_COLUMNCLICK:
        OnHeaderClicked(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
        return true;
    case LVN_ITEMCHANGED: {
        const std::optional<CameraMac> before = cameras->SelectedMac();
        cameras->OnNotify(header, result);
        if (cameras->SelectedMac() != before && cameras->SelectedMac()) {
            OnSelchangeCameraList();
        }
        return true;
    }
    default:
        return cameras->OnNotify(header, result);
    }
}

void FinderWindow::OnContextMenu(HWND from, LPARAM position)
{
    if (from != list) {
        return;
    }
    // The Menu key and Shift+F10 give no position: the menu opens at the highlighted row.
    if (position == -1) {
        POINT corner = cameras->SelectedRowCorner();
        ClientToScreen(list, &corner);
        if (MenuToShow(SelectedCamera().has_value()) == FinderMenu::Camera) {
            ShowCameraMenu(corner);
        } else {
            ShowListMenu(corner);
        }
        return;
    }
    const POINT screen{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    POINT client = screen;
    ScreenToClient(list, &client);
    // A right click on a row chooses its camera; one on empty space offers the list menu.
    if (cameras->CameraAt(client) && SelectedCamera()) {
        ShowCameraMenu(screen);
    } else {
        ShowListMenu(screen);
    }
}

void FinderWindow::ShowCameraMenu(POINT screen)
{
    HMENU menu = CreatePopupMenu();
    for (const FinderMenuItem& item : CameraMenuItems(false)) {
        std::wstring text = WideFromUtf8(item.text);
        UINT id = 0;
        switch (item.command) {
        case FinderCommand::OpenWebInterface:
            id = IDM_OPEN_WEB_INTERFACE;
            break;
        case FinderCommand::CopyAddress:
            id = IDM_COPY_ADDRESS;
            text += L"\tCtrl+C";
            break;
        case FinderCommand::CopyWebAddress:
            id = IDM_COPY_WEB_ADDRESS;
            break;
        case FinderCommand::CopyMacAddress:
            id = IDM_COPY_MAC_ADDRESS;
            break;
        case FinderCommand::NetworkSettings:
            id = IDM_NETWORK_SETTINGS;
            break;
        case FinderCommand::AdvancedConfiguration:
            id = IDM_ADVANCED_CONFIGURATION;
            break;
        case FinderCommand::DdnsSettings:
            id = IDM_DDNS_SETTINGS;
            break;
        case FinderCommand::ExportList:
            id = IDM_EXPORT_LIST;
            break;
        default:
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        AppendMenuW(menu, MF_STRING, id, text.c_str());
    }
    SetMenuDefaultItem(menu, IDM_OPEN_WEB_INTERFACE, FALSE);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, dialog, nullptr);
    DestroyMenu(menu);
}

void FinderWindow::ShowListMenu(POINT screen)
{
    HMENU menu = CreatePopupMenu();
    for (const FinderMenuItem& item : ListMenuItems()) {
        std::wstring text = WideFromUtf8(item.text);
        switch (item.command) {
        case FinderCommand::Refresh:
            AppendMenuW(menu, MF_STRING, IDM_REFRESH, (text + L"\tF5").c_str());
            break;
        case FinderCommand::ExportList:
            AppendMenuW(menu, MF_STRING, IDM_EXPORT_LIST, text.c_str());
            break;
        case FinderCommand::About:
            AppendMenuW(menu, MF_STRING, IDM_ABOUT, text.c_str());
            break;
        case FinderCommand::SortBy: {
            HMENU sortMenu = CreatePopupMenu();
            int checked = IDM_SORT_FIRST;
            int id = IDM_SORT_FIRST;
            for (const SortChoice& choice : SortChoices()) {
                AppendMenuW(sortMenu, MF_STRING, static_cast<UINT_PTR>(id),
                            WideFromUtf8(choice.text).c_str());
                if (choice.column == cameras->Sort().column) {
                    checked = id;
                }
                ++id;
            }
            // The header's clicks sort too; the menu shows the choice in force.
            CheckMenuRadioItem(sortMenu, IDM_SORT_FIRST, id - 1, static_cast<UINT>(checked),
                               MF_BYCOMMAND);
            AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sortMenu), text.c_str());
            break;
        }
        default:
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            break;
        }
    }
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, dialog, nullptr);
    DestroyMenu(menu);
}

std::optional<SelectedCameraTexts> FinderWindow::SelectedCamera() const
{
    const std::optional<CameraMac> mac = cameras->SelectedMac();
    if (!mac) {
        return std::nullopt;
    }
    // The receive thread may rewrite the entry's address at any time.
    const CameraListLock lock;
    const CameraEntry* entry = FindCamera(*mac);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return SelectedCameraTexts{CameraRowText(entry->ip, entry->httpPort),
                               DeviceBaseUrl(entry->ip, entry->httpPort), MacText(entry->mac)};
}

void FinderWindow::OnSelchangeCameraList()
{
    const std::optional<CameraMac> mac = cameras->SelectedMac();
    if (!mac) {
        return;
    }
    const CameraListLock lock;
    if (const CameraEntry* entry = FindCamera(*mac)) {
        ShowSelectedCamera(*entry);
    }
}

void FinderWindow::ShowSelectedCamera(const CameraEntry& entry)
{
    macText = MacText(entry.mac);
    SendMessageW(Item(IDC_GATEWAY), IPM_SETADDRESS, 0, IpAddressOf(savedGateway));
    SendMessageW(Item(IDC_IPADDRESS), IPM_SETADDRESS, 0, IpAddressOf(savedIp));
    SendMessageW(Item(IDC_NETMASK), IPM_SETADDRESS, 0, IpAddressOf(savedNetmask));
    SetText(Item(IDC_NAME), Latin1ToUtf8(cameraName));
    SetText(Item(IDC_MAC), macText);
    CheckDlgButton(dialog, IDC_DHCP, useDhcp != 0 ? BST_CHECKED : BST_UNCHECKED);
    SetAddressCtrlsEnabled(useDhcp == 0);
    ShowConnectionStatus(entry);
}

void FinderWindow::ShowConnectionStatus(const CameraEntry& entry)
{
    SetText(Item(IDC_STATUS_GATEWAY), DottedText(entry.gateway));
    SetText(Item(IDC_STATUS_IP), DottedText(entry.ip));
    SetText(Item(IDC_STATUS_NETMASK), DottedText(entry.netmask));
}

void FinderWindow::FollowSubmittedCamera(const std::string& mac)
{
    const std::optional<CameraMac> selected = cameras->SelectedMac();
    if (!selected || MacText(*selected) != mac) {
        return;
    }
    // The receive thread rewrites entries at any time.
    const CameraListLock lock;
    if (const CameraEntry* entry = FindCamera(*selected)) {
        ShowConnectionStatus(*entry);
    }
}

void FinderWindow::OnDhcp()
{
    SetAddressCtrlsEnabled(IsDlgButtonChecked(dialog, IDC_DHCP) != BST_CHECKED);
}

void FinderWindow::SetAddressCtrlsEnabled(bool enabled)
{
    EnableWindow(Item(IDC_GATEWAY), enabled);
    EnableWindow(Item(IDC_IPADDRESS), enabled);
    EnableWindow(Item(IDC_NETMASK), enabled);
}

void FinderWindow::OnDblclkCameraList()
{
    // The selected camera, as it is now, not the row under the pointer.
    const std::optional<SelectedCameraTexts> camera = SelectedCamera();
    if (!camera) {
        return;
    }
    const std::wstring url = WideFromUtf8(camera->baseUrl);
    if (!OpenWithShell(url)) {
        MessageBoxW(dialog, WideFromUtf8(NoBrowserText(camera->baseUrl)).c_str(),
                    ApplicationName().c_str(), MB_OK);
    }
}

void FinderWindow::CopySelected(FinderCommand command)
{
    if (const std::optional<SelectedCameraTexts> camera = SelectedCamera()) {
        PutOnClipboard(dialog, WideFromUtf8(CopiedText(command, camera->rowText, camera->baseUrl,
                                                       camera->macText)));
    }
}

std::optional<CameraAddresses> FinderWindow::SelectedCameraAddresses() const
{
    const std::optional<CameraMac> mac = cameras->SelectedMac();
    if (!mac) {
        return std::nullopt;
    }
    // The receive thread may rewrite the entry at any time; the lock is given back before any
    // window opens.
    const CameraListLock lock;
    const CameraEntry* entry = FindCamera(*mac);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return AddressesOf(*entry);
}

void FinderWindow::OpenSettingsWindow(int command)
{
    const std::optional<CameraAddresses> camera = SelectedCameraAddresses();
    if (!camera) {
        return;
    }
    switch (command) {
    case IDM_NETWORK_SETTINGS:
        OpenNetworkSettings(dialog, *camera);
        break;
    case IDM_ADVANCED_CONFIGURATION:
        OpenAdvancedConfiguration(dialog, *camera);
        break;
    default:
        OpenDdnsSetting(dialog, *camera);
        break;
    }
}

void FinderWindow::OnSubmit()
{
    if (!SelectedCamera()) {
        return;
    }
    // The name box takes no more than 20 characters; one beyond Latin-1 no camera can hold.
    const std::optional<std::string> name = Latin1FromWide(TextOf(Item(IDC_NAME)));
    if (!name) {
        SetFocus(Item(IDC_NAME));
        return;
    }
    cameraName = *name;
    useDhcp = IsDlgButtonChecked(dialog, IDC_DHCP) == BST_CHECKED ? 1 : 0;
    // A blank field reads as 0, whether or not the control is disabled.
    const auto readAddress = [this](int id) {
        DWORD address = 0;
        SendMessageW(Item(id), IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(FIRST_IPADDRESS(address)),
                                           static_cast<std::uint8_t>(SECOND_IPADDRESS(address)),
                                           static_cast<std::uint8_t>(THIRD_IPADDRESS(address)),
                                           static_cast<std::uint8_t>(FOURTH_IPADDRESS(address))};
    };
    savedGateway = readAddress(IDC_GATEWAY);
    savedIp = readAddress(IDC_IPADDRESS);
    savedNetmask = readAddress(IDC_NETMASK);
    // Read again, as it is when sent.
    if (const std::optional<SelectedCameraTexts> camera = SelectedCamera()) {
        SubmitPanel(dialog, camera->baseUrl, camera->macText,
                    {useDhcp, cameraName, savedIp, savedNetmask, savedGateway},
                    [this, mac = camera->macText] { FollowSubmittedCamera(mac); });
    }
}

void FinderWindow::OnRefresh()
{
    cameraName.clear();
    macText.clear();
    useDhcp = 0;
    SetText(Item(IDC_NAME), "");
    SetText(Item(IDC_MAC), "");
    CheckDlgButton(dialog, IDC_DHCP, BST_UNCHECKED);
    SendMessageW(Item(IDC_IPADDRESS), IPM_CLEARADDRESS, 0, 0);
    SendMessageW(Item(IDC_GATEWAY), IPM_CLEARADDRESS, 0, 0);
    SendMessageW(Item(IDC_NETMASK), IPM_CLEARADDRESS, 0, 0);
    cameras->Clear();
    SetText(Item(IDC_STATUS_GATEWAY), "");
    SetText(Item(IDC_STATUS_IP), "");
    SetText(Item(IDC_STATUS_NETMASK), "");
    ClearCameraList();
    cameras->Show(handOff->Cut(cameras->CameraCount()));
    StartProbeRounds();
    StartSearch();
    UpdateTitle();
}

void FinderWindow::StartSearch()
{
    if (!HasProbeCard()) {
        KillTimer(dialog, kSearchTimer);
        waitingText = kNoCardText;
    } else {
        waitingText = kSearchingText;
        SetTimer(dialog, kSearchTimer, kSearchMilliseconds, nullptr);
    }
    UpdatePlaceholder();
}

void FinderWindow::OnFilterChanged()
{
    // A character beyond Latin-1 is in no address, MAC address or card name: such a filter keeps
    // no camera.
    cameras->SetFilter(Latin1FromWide(TextOf(Item(IDC_FILTER))).value_or("\x01"));
    UpdateTitle();
    UpdatePlaceholder();
}

void FinderWindow::OnHeaderClicked(int column)
{
    SortRows(SortAfterHeaderClick(cameras->Sort(), column));
}

void FinderWindow::SortRows(SortState sort)
{
    // Rows move; the highlight stays on its camera.
    cameras->SortBy(sort);
    SaveSort(sort);
}

void FinderWindow::OnOk()
{
    // Enter on a highlighted camera opens it; anywhere else it closes the window.
    if (GetFocus() == list && SelectedCamera()) {
        OnDblclkCameraList();
        return;
    }
    DestroyWindow(dialog);
}

void FinderWindow::OnCancel()
{
    // Escape empties the filter; on an empty filter it closes the window, as everywhere else.
    const HWND filter = Item(IDC_FILTER);
    if (GetFocus() == filter && GetWindowTextLengthW(filter) > 0) {
        SetWindowTextW(filter, L"");
        return;
    }
    DestroyWindow(dialog);
}

void FinderWindow::OnAbout()
{
    ShowAboutBox(dialog);
}

void FinderWindow::UpdateTitle()
{
    SetText(dialog,
            FinderTitle(static_cast<std::size_t>(cameras->CameraCount()),
                        static_cast<std::size_t>(cameras->ShownCount()), cameras->IsFiltered()));
}

void FinderWindow::UpdatePlaceholder()
{
    if (placeholder == nullptr) {
        return;
    }
    std::string noMatch;
    if (cameras->IsFiltered()) {
        noMatch = NoMatchText(Utf8FromWide(TextOf(Item(IDC_FILTER))));
    }
    const std::string text =
        ListPlaceholderText(static_cast<std::size_t>(cameras->CameraCount()),
                            static_cast<std::size_t>(cameras->ShownCount()), waitingText, noMatch);
    if (text.empty()) {
        ShowWindow(placeholder, SW_HIDE);
        return;
    }
    SetText(placeholder, text);
    // Below the header, across the list.
    RECT client{};
    GetClientRect(list, &client);
    RECT header{};
    GetWindowRect(ListView_GetHeader(list), &header);
    const int top = header.bottom - header.top + 8;
    SetWindowPos(placeholder, HWND_TOP, 4, top, std::max<int>(0, client.right - 8),
                 std::max<int>(0, client.bottom - top - 4), SWP_NOACTIVATE | SWP_SHOWWINDOW);
}
