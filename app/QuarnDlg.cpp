#include "QuarnDlg.h"

#include "AboutDlg.h"
#include "CameraList.h"
#include "CameraText.h"
#include "DialogUnits.h"
#include "IconButton.h"
#include "IpAddressCtrl.h"
#include "MessageBox.h"
#include "Resources.h"
#include "RxThread.h"
#include "ui_QuarnDlg.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QUrl>
#include <cstdlib>
#include <system_error>

namespace {

constexpr int kNameLimit = 20;
// The GUI thread applies queued rows in slices this long, so that a flood of replies never
// keeps it from painting and from its timers.
constexpr qint64 kRowSliceNs = 4'000'000;
// listSemaphore is given back to the receive thread after this many rows.
constexpr int kRowsPerLock = 64;

// Where the receive thread's row work goes. Guarded by CameraList.listSemaphore: written by
// the GUI thread (connect in OnInitDialog, cut by Refresh, disconnect in OnDestroy), read by
// the callback on the receive thread.
struct RowConnection
{
    CQuarnDlg* window = nullptr;
    // Bumped when rows are cut off; row work carries the value it was built under.
    std::uint64_t generation = 0;
};

RowConnection rowConnection;

QString DottedQString(const std::array<std::uint8_t, 4>& address)
{
    return QString::fromStdString(DottedText(address));
}

} // namespace

std::thread StartRxThread(void* context)
{
    return std::thread(RxThread, context);
}

CQuarnDlg::CQuarnDlg(RxThreadStarter starter, QWidget* parent)
    : FrameworkDialog(parent), ui(std::make_unique<Ui::CQuarnDlg>()),
      startRxThread(std::move(starter)), hIcon(LoadIconResource(IDI_APPLICATION_ICON))
{
    ui->setupUi(this);
    ApplyDialogUnits(*this);

    connect(ui->cameraList, &QListWidget::itemSelectionChanged, this,
            &CQuarnDlg::OnSelchangeCameraList);
    ui->cameraList->viewport()->installEventFilter(this);
    connect(ui->refreshButton, &QPushButton::clicked, this, &CQuarnDlg::OnRefresh);
    connect(ui->advancedButton, &QPushButton::clicked, this, &CQuarnDlg::OnAdvanced);
    connect(ui->dhcpCheck, &QCheckBox::clicked, this, &CQuarnDlg::OnDhcp);
    connect(ui->exitButton, &QPushButton::clicked, this, &CQuarnDlg::OnCancel);
}

CQuarnDlg::~CQuarnDlg()
{
    if (initialised && !destroyed)
        OnDestroy();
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
    FrameworkDialog::done(result);
    if (initialised && !destroyed)
        OnDestroy();
}

void CQuarnDlg::OnDestroy()
{
    destroyed = true;
    {
        // From here on no row work reaches this window.
        CameraListLock lock;
        rowConnection.window = nullptr;
        ++rowConnection.generation;
    }
    pendingRows.clear();
    ClearCameraList();
    if (rxThreadHandle.joinable())
        rxThreadHandle.detach();
}

void CQuarnDlg::OnCancel()
{
    FrameworkDialog::OnCancel();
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
    if (window == nullptr || window != context || entry == nullptr)
        return;
    RowWork work{rowConnection.generation, entry, RowTextOf(*entry)};
    QMetaObject::invokeMethod(
        window,
        [window, work = std::move(work)]() mutable { window->QueueRowWork(std::move(work)); },
        Qt::QueuedConnection);
}

void CQuarnDlg::QueueRowWork(RowWork work)
{
    pendingRows.push_back(std::move(work));
    if (!drainScheduled) {
        drainScheduled = true;
        QMetaObject::invokeMethod(this, &CQuarnDlg::DrainRowWork, Qt::QueuedConnection);
    }
}

void CQuarnDlg::DrainRowWork()
{
    drainScheduled = false;
    // Replacing a row is no selection by the user.
    const QSignalBlocker quiet(cameraListBox);
    QElapsedTimer slice;
    slice.start();
    while (!pendingRows.empty() && slice.nsecsElapsed() < kRowSliceNs) {
        CameraListLock lock;
        for (int n = 0; n < kRowsPerLock && !pendingRows.empty(); ++n) {
            const RowWork work = std::move(pendingRows.front());
            pendingRows.pop_front();
            if (rowConnection.window == this && work.generation == rowConnection.generation)
                ApplyRow(*cameraListBox, *work.entry, work.text);
        }
    }
    if (!pendingRows.empty() && !drainScheduled) {
        drainScheduled = true;
        QMetaObject::invokeMethod(this, &CQuarnDlg::DrainRowWork, Qt::QueuedConnection);
    }
}

void CQuarnDlg::CutRowWork()
{
    pendingRows.clear();
    CameraListLock lock;
    ++rowConnection.generation;
    // Replies stored since the list was emptied were sent under the old generation; their
    // entries get their rows here, in list order, with what they hold now.
    const QSignalBlocker quiet(cameraListBox);
    for (CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next)
        ApplyRow(*cameraListBox, *entry, RowTextOf(*entry));
}

void CQuarnDlg::OnSelchangeCameraList()
{
    const QList<QListWidgetItem*> selection = cameraListBox->selectedItems();
    const int selected = selection.isEmpty() ? -1 : cameraListBox->row(selection.front());
    if (selected == -1 || cameraListBox->count() == 0)
        return;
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

void CQuarnDlg::OnAdvanced() {}

bool CQuarnDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click anywhere in the list acts on the selected camera, not on the row under
    // the pointer.
    if (watched == ui->cameraList->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        OnDblclkCameraList();
    return FrameworkDialog::eventFilter(watched, event);
}

void CQuarnDlg::OnDblclkCameraList()
{
    std::string url;
    {
        CameraListLock lock;
        if (SelectedCamera == nullptr)
            return;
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
