#include "QuarnDlg.h"

#include "AboutDlg.h"
#include "AdvanceCfg.h"
#include "CameraCredentials.h"
#include "CameraList.h"
#include "CameraMenu.h"
#include "CameraRows.h"
#include "CameraText.h"
#include "DataExchange.h"
#include "DialogUnits.h"
#include "FinderAccessible.h"
#include "IconButton.h"
#include "IpAddressCtrl.h"
#include "ListPlaceholder.h"
#include "MessageBox.h"
#include "Probe.h"
#include "Resources.h"
#include "RxThread.h"
#include "WebAddressBox.h"
#include "WlanSubmit.h"
#include "ui_QuarnDlg.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace {

// Where the finder keeps what the user chose between runs: ~/.config/ombrin/ombrin-finder.conf.
QSettings FinderSettings()
{
    return QSettings(QStringLiteral("ombrin"), QStringLiteral("ombrin-finder"));
}

const QString kWindowSizeKey = QStringLiteral("window/size");
const QString kSortByAddressKey = QStringLiteral("list/sortByAddress");

// The last probe round goes out 750 ms after the first; cameras answer well within the rest.
constexpr std::chrono::milliseconds kSearchTime{2000};

// What the empty list says.
const char16_t* const kSearchingText = u"Searching for cameras\u2026";
const char16_t* const kNoAnswerText = u"No camera answered. Check the cable, the network card and "
                                      u"that the firewall lets UDP port 4000 through.";
const char16_t* const kNoCardText = u"No network card can broadcast, so no camera can be found. "
                                    u"Connect a cable or turn on a network card, then press "
                                    u"Refresh.";

// The system menu's Close. Its other commands (move, size, minimise) are the window manager's
// own here and never reach the window.
constexpr unsigned kCloseCommand = 0xF060u;

} // namespace

std::thread StartRxThread(void* context)
{
    return std::thread(RxThread, context);
}

CQuarnDlg::CQuarnDlg(CredentialsPrompt& sharedPrompt, RxThreadStarter starter, QWidget* parent)
    : CommandDialog(kWlanRequestBlockSize, sharedPrompt, parent),
      ui(std::make_unique<Ui::CQuarnDlg>()), credentialsPrompt(sharedPrompt),
      startRxThread(std::move(starter)), hIcon(LoadIconResource(IDI_APPLICATION_ICON))
{
    // Installed with the first window, for all of them: screen readers see only the controls
    // that are shown.
    static const bool accessibleFactoryInstalled = [] {
        QAccessible::installFactory(&FinderWindowAccessible);
        return true;
    }();
    Q_UNUSED(accessibleFactoryInstalled);
    ui->setupUi(this);
    ApplyDialogUnits(*this);
    templateSize = size();
    templateList = ui->cameraList->geometry();
    templateHelpText = ui->helpText->geometry();
    templateRefresh = ui->refreshButton->geometry();
    setMinimumSize(templateSize);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(FinderSettings().value(kWindowSizeKey, templateSize).toSize());
    cameraRows = std::make_unique<RowHandOff>(*ui->cameraList, this);
    cameraRows->SortByAddress(FinderSettings().value(kSortByAddressKey, false).toBool());
    NameAddressFields(*this);
    cameraMenu = new CameraMenu(*this, *ui->cameraList, credentialsPrompt);
    placeholder = new ListPlaceholder(*ui->cameraList);
    searchTimer = new QTimer(this);
    searchTimer->setSingleShot(true);
    searchTimer->setInterval(kSearchTime);
    connect(searchTimer, &QTimer::timeout, this, &CQuarnDlg::OnSearchOver);
    const QAbstractItemModel* rows = ui->cameraList->model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, &CQuarnDlg::UpdateTitle);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &CQuarnDlg::UpdateTitle);
    connect(rows, &QAbstractItemModel::modelReset, this, &CQuarnDlg::UpdateTitle);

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
    // The list empties its rows as it is destroyed, after this object's members.
    disconnect(ui->cameraList->model(), nullptr, this, nullptr);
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
        ExchangeText(true, *ui->nameEdit, cameraName);
        if (cameraName.size() > static_cast<std::size_t>(kCameraNameLimit)) {
            MessageBox::Show(
                this, MessageBox::Warning,
                QStringLiteral("Please enter no more than %1 characters.").arg(kCameraNameLimit));
            ui->nameEdit->setFocus();
            return false;
        }
        ExchangeText(true, *ui->macEdit, macText);
        useDhcp = ui->dhcpCheck->isChecked() ? 1 : 0;
    } else {
        ExchangeText(false, *ui->nameEdit, cameraName);
        LimitText(false, *ui->nameEdit, kCameraNameLimit);
        ExchangeText(false, *ui->macEdit, macText);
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

    cameraRows->Connect();
    SetCameraCallback(&CQuarnDlg::UpdateCameraRow);
    try {
        rxThreadHandle = startRxThread(this);
    } catch (const std::system_error&) {
        MessageBox::Show(this, MessageBox::Error, QStringLiteral("Create Rx Thread error!      "),
                         QStringLiteral("MSG"));
        // Static objects are left alone: Qt's widgets are still alive.
        std::quick_exit(-1);
    }
    StartSearch();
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

void CQuarnDlg::resizeEvent(QResizeEvent* event)
{
    const QSize gained = size() - templateSize;
    ui->cameraList->setGeometry(templateList.adjusted(0, 0, gained.width(), gained.height()));
    const QPoint below(gained.width() / 2, gained.height());
    ui->helpText->setGeometry(templateHelpText.translated(below));
    ui->refreshButton->setGeometry(templateRefresh.translated(below));
    FrameworkDialog::resizeEvent(event);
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
    FinderSettings().setValue(kWindowSizeKey, size());
    cameraRows->Disconnect();
    ClearCameraList();
    if (rxThreadHandle.joinable()) {
        rxThreadHandle.detach();
    }
}

void CQuarnDlg::OnSysCommand(unsigned id, long)
{
    // The low four bits of a system command are the platform's own.
    const unsigned command = id & 0xFFF0u;
    if (command == 0x0010u) {
        OnAbout();
    } else if (command == kCloseCommand) {
        close();
    }
}

void CQuarnDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CQuarnDlg::SetSortByAddress(bool byAddress)
{
    cameraRows->SortByAddress(byAddress);
    FinderSettings().setValue(kSortByAddressKey, byAddress);
}

bool CQuarnDlg::SortsByAddress() const
{
    return cameraRows->SortsByAddress();
}

void CQuarnDlg::UpdateCameraRow(void* context)
{
    RowHandOff::QueueLastTouched(context);
}

void CQuarnDlg::OnSelchangeCameraList()
{
    CameraListLock lock;
    if (const CameraEntry* entry = SelectedCamera(*cameraListBox)) {
        ShowSelectedCamera(*entry);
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
    if (!SelectedBaseUrl()) {
        return;
    }
    if (!UpdateData(true)) {
        return;
    }
    savedGateway = gatewayCtrl->GetAddress();
    savedIp = ipCtrl->GetAddress();
    savedNetmask = netmaskCtrl->GetAddress();
    // Read again, as it is when sent: the camera may have answered with a new address while a
    // validation message was up.
    if (const std::optional<std::string> baseUrl = SelectedBaseUrl()) {
        SubmitWlanSettings(*this, *baseUrl,
                           {useDhcp, cameraName, savedIp, savedNetmask, savedGateway});
    }
}

std::optional<std::string> CQuarnDlg::SelectedBaseUrl() const
{
    // The receive thread may rewrite the entry's address at any time; the lock is given back
    // before anything waits for the camera.
    const CameraListLock lock;
    const CameraEntry* entry = SelectedCamera(*cameraListBox);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return DeviceBaseUrl(entry->ip, entry->httpPort);
}

void CQuarnDlg::OnAdvanced() {}

CAdvanceCfg& CQuarnDlg::AdvanceCfgDialog()
{
    if (!advanceCfg) {
        advanceCfg = std::make_unique<CAdvanceCfg>(credentialsPrompt, this);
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
    if (const std::optional<std::string> url = SelectedBaseUrl()) {
        const QString address = QString::fromStdString(*url);
        if (!QDesktopServices::openUrl(QUrl(address))) {
            ShowWebAddress(this, address);
        }
    }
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
    ClearCameraList();
    ForgetAllCameraCredentials();
    cameraRows->Cut();
    StartProbeRounds();
    StartSearch();
}

void CQuarnDlg::StartSearch()
{
    if (!HasProbeCard()) {
        searchTimer->stop();
        placeholder->SetText(QString::fromUtf16(kNoCardText));
        return;
    }
    placeholder->SetText(QString::fromUtf16(kSearchingText));
    searchTimer->start();
}

void CQuarnDlg::OnSearchOver()
{
    placeholder->SetText(QString::fromUtf16(kNoAnswerText));
}

void CQuarnDlg::UpdateTitle()
{
    const int cameras = ui->cameraList->count();
    QString title = QStringLiteral("Ombrin finder");
    if (cameras == 1) {
        title += QStringLiteral(" \u2014 1 camera");
    } else if (cameras > 1) {
        title += QStringLiteral(" \u2014 %1 cameras").arg(cameras);
    }
    setWindowTitle(title);
}
