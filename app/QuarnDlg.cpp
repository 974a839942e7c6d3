#include "QuarnDlg.h"

#include "AboutDlg.h"
#include "AdvanceCfg.h"
#include "CameraList.h"
#include "CameraMenu.h"
#include "CameraRows.h"
#include "CameraText.h"
#include "DialogUnits.h"
#include "IconButton.h"
#include "IpAddressCtrl.h"
#include "MessageBox.h"
#include "Resources.h"
#include "RxThread.h"
#include "WlanSubmit.h"
#include "ui_QuarnDlg.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr int kNameLimit = 20;
constexpr int kRequestBlockSize = 512;
// The GUI thread applies queued rows in slices this long, so that a flood of replies never
// keeps it from painting and from its timers.
constexpr qint64 kRowSliceNs = 4'000'000;
// listSemaphore is given back to the receive thread after this many rows.
constexpr int kRowsPerLock = 64;
// While it drains a burst of replies the receive thread takes listSemaphore again and again;
// the GUI thread waits for it no longer than this before it lets its event loop run.
constexpr std::chrono::microseconds kRowLockWait{1000};

// Where the receive thread's row work goes, guarded by CameraList.listSemaphore. The GUI thread
// connects the window in OnInitDialog and disconnects it in OnDestroy; the callback queues work
// and wakes the window; the GUI thread takes the work in order.
struct RowConnection
{
    CQuarnDlg* window = nullptr;
    std::deque<RowWork> queue;
    // A drain is on its way to the window and will take everything queued.
    bool wakePending = false;
};

// Never destroyed: the receive thread may still look at it while the process ends.
RowConnection& rowConnection = *new RowConnection;

// Gives back a listSemaphore taken with try_acquire.
struct ReleaseOnExit
{
    ReleaseOnExit() = default;
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
    ~ReleaseOnExit() { CameraList.listSemaphore.release(); }
};

QString DottedQString(const std::array<std::uint8_t, 4>& address)
{
    return QString::fromStdString(DottedText(address));
}

} // namespace

std::thread StartRxThread(void* context)
{
    return std::thread(RxThread, context);
}

CQuarnDlg::CQuarnDlg(CredentialsPrompt& sharedPrompt, RxThreadStarter starter, QWidget* parent)
    : CommandDialog(kRequestBlockSize, sharedPrompt, parent), ui(std::make_unique<Ui::CQuarnDlg>()),
      credentialsPrompt(sharedPrompt), startRxThread(std::move(starter)),
      hIcon(LoadIconResource(IDI_APPLICATION_ICON))
{
    ui->setupUi(this);
    ApplyDialogUnits(*this);
    NameAddressFields(*this);
    cameraMenu = new CameraMenu(*this, *ui->cameraList, credentialsPrompt);

    connect(ui->cameraList, &QListWidget::itemSelectionChanged, this,
            &CQuarnDlg::OnSelchangeCameraList);
    ui->cameraList->viewport()->installEventFilter(this);
    connect(ui->refreshButton, &QPushButton::clicked, this, &CQuarnDlg::OnRefresh);
    connect(ui->advancedButton, &QPushButton::clicked, this, &CQuarnDlg::OnAdvanced);
    connect(ui->dhcpCheck, &QCheckBox::clicked, this, &CQuarnDlg::OnDhcp);
    connect(ui->submitButton, &QPushButton::clicked, this, &CQuarnDlg::OnSubmit);
    connect(ui->exitButton, &QPushButton::clicked, this, &CQuarnDlg::OnCancel);
}

CQuarnDlg::~CQuarnDlg()
{
    if (initialised && !destroyed) {
        OnDestroy();
    }
}

bool CQuarnDlg::DoDataExchange(bool saveAndValidate)
{
    cameraListBox = ui->cameraList;
    gatewayCtrl = ui->gatewayAddress;
    ipCtrl = ui->ipAddress;
    netmaskCtrl = ui->netmaskAddress;
    if (saveAndValidate) {
        cameraName = ui->nameEdit->text().toStdString();
        if (ui->nameEdit->text().size() > kNameLimit) {
            MessageBox::Show(
                this, QStringLiteral("Please enter no more than %1 characters.").arg(kNameLimit));
            ui->nameEdit->setFocus();
            return false;
        }
        macText = ui->macEdit->text().toStdString();
        useDhcp = ui->dhcpCheck->isChecked() ? 1 : 0;
    } else {
        ui->nameEdit->setText(QString::fromStdString(cameraName));
        ui->nameEdit->setMaxLength(kNameLimit);
        ui->macEdit->setText(QString::fromStdString(macText));
        ui->dhcpCheck->setChecked(useDhcp != 0);
    }
    return true;
}

bool CQuarnDlg::OnInitDialog()
{
    UpdateData(false);

    submitButton = ui->submitButton;
    submitButton->SetIcon(LoadIconResource(IDI_SUBMIT_ICON), QSize(32, 32));
    submitButton->SetFlat(false);
    exitButton = ui->exitButton;
    exitButton->SetIcon(LoadIconResource(IDI_EXIT_ICON), QSize(32, 32));
    exitButton->SetFlat(false);

    setWindowIcon(hIcon);

    {
        CameraListLock lock;
        rowConnection.window = this;
    }
    SetCameraCallback(&CQuarnDlg::UpdateCameraRow);
    try {
        rxThreadHandle = startRxThread(this);
    } catch (const std::system_error&) {
        MessageBox::Show(this, QStringLiteral("Create Rx Thread error!      "),
                         QStringLiteral("MSG"));
        // Static objects are left alone: Qt's widgets are still alive.
        std::quick_exit(-1);
    }
    return true;
}

void CQuarnDlg::showEvent(QShowEvent* event)
{
    if (!initialised) {
        initialised = true;
        if (OnInitDialog()) {
            // The focus goes to the first control that takes it, in template order.
            for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!child->isHidden() && (child->focusPolicy() & Qt::TabFocus)) {
                    child->setFocus();
                    break;
                }
            }
        }
    }
    FrameworkDialog::showEvent(event);
}

void CQuarnDlg::done(int result)
{
    CommandDialog::done(result);
    // Still visible: it refused, as a command waits.
    if (initialised && !destroyed && !isVisible()) {
        OnDestroy();
    }
}

void CQuarnDlg::OnDestroy()
{
    destroyed = true;
    {
        // From here on no row work reaches this window.
        CameraListLock lock;
        rowConnection.window = nullptr;
        rowConnection.queue.clear();
        rowConnection.wakePending = false;
    }
    ClearCameraList();
    if (rxThreadHandle.joinable()) {
        rxThreadHandle.detach();
    }
}

void CQuarnDlg::OnSysCommand(unsigned id, long)
{
    if ((id & 0xFFF0u) == 0x0010u) {
        CAboutDlg about;
        about.exec();
    }
}

void CQuarnDlg::UpdateCameraRow(void* context)
{
    CQuarnDlg* const window = rowConnection.window;
    CameraEntry* const entry = CameraList.lastTouched;
    if (window == nullptr || window != context || entry == nullptr) {
        return;
    }
    rowConnection.queue.push_back({entry, RowTextOf(*entry)});
    if (!rowConnection.wakePending) {
        rowConnection.wakePending = true;
        window->PostRowDrain();
    }
}

void CQuarnDlg::PostRowDrain()
{
    QMetaObject::invokeMethod(this, &CQuarnDlg::DrainRowWork, Qt::QueuedConnection);
}

void CQuarnDlg::DrainRowWork()
{
    // Replacing a row is no selection by the user.
    const QSignalBlocker quiet(cameraListBox);
    QElapsedTimer slice;
    slice.start();
    std::vector<std::pair<RowPlacement, QString>> rows;
    for (;;) {
        // Rows are placed under the lock, which the receive thread needs for every reply, and
        // shown after it has been given back.
        bool drained = false;
        rows.clear();
        {
            if (!CameraList.listSemaphore.try_acquire_for(kRowLockWait)) {
                break;
            }
            const ReleaseOnExit release;
            if (rowConnection.window != this) {
                return;
            }
            int rowCount = cameraListBox->count();
            for (int n = 0; n < kRowsPerLock && !rowConnection.queue.empty(); ++n) {
                RowWork work = std::move(rowConnection.queue.front());
                rowConnection.queue.pop_front();
                rows.emplace_back(PlaceRow(*work.entry, rowCount), std::move(work.text));
            }
            drained = rowConnection.queue.empty();
            if (drained) {
                rowConnection.wakePending = false;
            }
        }
        for (const auto& [placement, text] : rows) {
            ShowRow(*cameraListBox, placement, text);
        }
        if (drained) {
            return;
        }
        if (slice.nsecsElapsed() >= kRowSliceNs) {
            break;
        }
    }
    PostRowDrain();
}

void CQuarnDlg::CutRowWork()
{
    CameraListLock lock;
    // Queued work belongs to replies stored before the list was emptied, whose entries are
    // gone, or since, whose entries get their rows here, in list order, with what they hold now.
    rowConnection.queue.clear();
    const QSignalBlocker quiet(cameraListBox);
    int rowCount = cameraListBox->count();
    for (CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
        ShowRow(*cameraListBox, PlaceRow(*entry, rowCount), RowTextOf(*entry));
    }
}

void CQuarnDlg::OnSelchangeCameraList()
{
    const QList<QListWidgetItem*> selection = cameraListBox->selectedItems();
    const int selected = selection.isEmpty() ? -1 : cameraListBox->row(selection.front());
    if (selected == -1 || cameraListBox->count() == 0) {
        return;
    }
    CameraListLock lock;
    for (CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
        if (entry->listIndex == selected) {
            SelectedCamera = entry;
            ShowSelectedCamera(*entry);
            return;
        }
    }
}

void CQuarnDlg::ShowSelectedCamera(const CameraEntry& entry)
{
    macText = MacText(entry.mac);
    gatewayCtrl->SetAddress(savedGateway);
    ipCtrl->SetAddress(savedIp);
    netmaskCtrl->SetAddress(savedNetmask);
    UpdateData(false);
    SetAddressCtrlsEnabled(useDhcp == 0);
    ui->statusGateway->setText(DottedQString(entry.gateway));
    ui->statusIp->setText(DottedQString(entry.ip));
    ui->statusNetmask->setText(DottedQString(entry.netmask));
}

void CQuarnDlg::OnDhcp()
{
    SetAddressCtrlsEnabled(!ui->dhcpCheck->isChecked());
}

void CQuarnDlg::SetAddressCtrlsEnabled(bool enabled)
{
    gatewayCtrl->setEnabled(enabled);
    ipCtrl->setEnabled(enabled);
    netmaskCtrl->setEnabled(enabled);
}

void CQuarnDlg::OnSubmit()
{
    if (SelectedCamera == nullptr) {
        return;
    }
    if (!UpdateData(true)) {
        return;
    }
    savedGateway = gatewayCtrl->GetAddress();
    savedIp = ipCtrl->GetAddress();
    savedNetmask = netmaskCtrl->GetAddress();
    std::string baseUrl;
    {
        // The receive thread may rewrite the entry's address at any time; the lock is given
        // back before the wait for the camera.
        CameraListLock lock;
        baseUrl = DeviceBaseUrl(SelectedCamera->ip, SelectedCamera->httpPort);
    }
    SubmitWlanSettings(*this, baseUrl, {useDhcp, cameraName, savedIp, savedNetmask, savedGateway});
}

void CQuarnDlg::OnAdvanced() {}

CAdvanceCfg& CQuarnDlg::AdvanceCfgDialog()
{
    if (!advanceCfg) {
        advanceCfg = std::make_unique<CAdvanceCfg>(credentialsPrompt, nullptr);
    }
    return *advanceCfg;
}

bool CQuarnDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click anywhere in the list acts on the selected camera, not on the row under
    // the pointer.
    if (watched == ui->cameraList->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OnDblclkCameraList();
    }
    return FrameworkDialog::eventFilter(watched, event);
}

void CQuarnDlg::OnDblclkCameraList()
{
    std::string url;
    {
        CameraListLock lock;
        if (SelectedCamera == nullptr) {
            return;
        }
        url = DeviceBaseUrl(SelectedCamera->ip, SelectedCamera->httpPort);
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void CQuarnDlg::OnRefresh()
{
    cameraName.clear();
    macText.clear();
    useDhcp = 0;
    UpdateData(false);
    ipCtrl->ClearAddress();
    gatewayCtrl->ClearAddress();
    netmaskCtrl->ClearAddress();
    {
        const QSignalBlocker quiet(cameraListBox);
        cameraListBox->clear();
    }
    ui->statusGateway->clear();
    ui->statusIp->clear();
    ui->statusNetmask->clear();
    SelectedCamera = nullptr;
    ClearCameraList();
    CutRowWork();
    SendProbe();
}
