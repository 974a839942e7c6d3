#include "QuarnDlg.h"

#include "AboutDlg.h"
#include "AdvanceCfg.h"
#include "CameraCellDelegate.h"
#include "CameraCredentials.h"
#include "CameraList.h"
#include "CameraMenu.h"
#include "CameraReaches.h"
#include "CameraRows.h"
#include "CameraRowsFilter.h"
#include "CameraText.h"
#include "DataExchange.h"
#include "DialogUnits.h"
#include "FinderAccessible.h"
#include "FinderMenus.h"
#include "FinderTexts.h"
#include "IconButton.h"
#include "IpAddressCtrl.h"
#include "ListPlaceholder.h"
#include "MessageBox.h"
#include "Probe.h"
#include "Resources.h"
#include "RxThread.h"
#include "ScreenFit.h"
#include "WebAddressBox.h"
#include "WlanSubmit.h"
#include "ui_QuarnDlg.h"

#include <QAccessible>
#include <QAction>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

// Where the finder keeps what the user chose between runs: ~/.config/ombrin/ombrin-finder.conf.
QSettings FinderSettings()
{
    return QSettings(QStringLiteral("ombrin"), QStringLiteral("ombrin-finder"));
}

const QString kWindowSizeKey = QStringLiteral("window/size");
const QString kColumnWidthsKey = QStringLiteral("list/columnWidths");
const QString kSortColumnKey = QStringLiteral("list/sortColumn");
const QString kSortDescendingKey = QStringLiteral("list/sortDescending");
// Earlier versions kept only whether the rows were sorted by address.
const QString kSortByAddressKey = QStringLiteral("list/sortByAddress");

// The last probe round goes out 750 ms after the first; cameras answer well within the rest.
constexpr std::chrono::milliseconds kSearchTime{2000};

// Columns at first as wide as the widest text each holds, and their header; the Address column
// leaves room for its warning icon. Returns the width they take together, the Notes column, which
// stretches to the table's edge, with room for its longest short note.
int SizeColumnsToTheirTexts(QTableView& table)
{
    const QFontMetrics metrics(table.font());
    const QFontMetrics headerMetrics(table.horizontalHeader()->font());
    int widestHexDigit = 0;
    for (const char digit : std::string_view("0123456789abcdef")) {
        widestHexDigit = std::max(widestHexDigit, metrics.horizontalAdvance(QLatin1Char(digit)));
    }
    const int macWidth = 12 * widestHexDigit + 5 * metrics.horizontalAdvance(QLatin1Char(':'));
    const int margins = 2 * table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    // The header's sort indicator needs room beside its text.
    const int indicator = table.style()->pixelMetric(QStyle::PM_HeaderMarkSize) + 8;
    const int icon = table.style()->pixelMetric(QStyle::PM_SmallIconSize) + 4;
    const std::pair<int, int> widest[] = {
        {kAddressColumn, metrics.horizontalAdvance(QStringLiteral("255.255.255.255:65535")) + icon},
        {kMacColumn, macWidth},
        {kNetmaskColumn, metrics.horizontalAdvance(QStringLiteral("255.255.255.255"))},
        {kGatewayColumn, metrics.horizontalAdvance(QStringLiteral("255.255.255.255"))},
        {kCardColumn, metrics.horizontalAdvance(QStringLiteral("wlp0s20f3"))}};
    int total = 0;
    for (const auto& [column, width] : widest) {
        const QString title = table.model()->headerData(column, Qt::Horizontal).toString();
        const int size =
            std::max(width, headerMetrics.horizontalAdvance(title) + indicator) + margins;
        table.horizontalHeader()->resizeSection(column, size);
        total += size;
    }
    int notes = 0;
    for (const std::string& note : {BriefWarningOf(CameraRow{.sharesAddress = true}),
                                    BriefWarningOf(CameraRow{.outsideSubnet = true})}) {
        notes = std::max(notes, metrics.horizontalAdvance(QString::fromStdString(note)));
    }
    return total + notes + margins;
}

// How many rows the window shows at first, where the screen has room.
constexpr int kFirstRows = 15;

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
    templateFilter = ui->filterEdit->geometry();
    templateList = ui->cameraList->geometry();
    templateHelpText = ui->helpText->geometry();
    templateRefresh = ui->refreshButton->geometry();
    templateListMenu = ui->listMenuButton->geometry();
    // Sized for the screen it opens on; a screen smaller than the template still holds it whole.
    setScreen(OpeningScreen(*this));
    const QSize largest = LargestClientArea(*this);
    setMinimumSize(templateSize.boundedTo(largest));
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    cameraModel = new CameraRowsModel(this);
    shownRows = new CameraRowsFilter(*cameraModel, this);
    ui->cameraList->setModel(shownRows);
    ui->cameraList->setItemDelegate(new CameraCellDelegate(ui->cameraList));
    // Rows are one line each; a fixed height spares the view from measuring 65,536 of them.
    ui->cameraList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->cameraList->verticalHeader()->setDefaultSectionSize(ui->cameraList->fontMetrics().height() +
                                                            4);
    // At first the window opens wide enough for every column and tall enough for a good many
    // rows; a size kept from a larger screen shrinks to this one.
    const int frames = 2 * ui->cameraList->frameWidth();
    const int columns = SizeColumnsToTheirTexts(*ui->cameraList) +
                        ui->cameraList->verticalScrollBar()->sizeHint().width() + frames;
    const int rows = ui->cameraList->horizontalHeader()->sizeHint().height() +
                     kFirstRows * ui->cameraList->verticalHeader()->defaultSectionSize() + frames;
    const QSize firstSize = templateSize + QSize(std::max(0, columns - templateList.width()),
                                                 std::max(0, rows - templateList.height()));
    resize(FinderSettings()
               .value(kWindowSizeKey, firstSize)
               .toSize()
               .boundedTo(largest)
               .expandedTo(minimumSize()));
    ui->cameraList->horizontalHeader()->setSortIndicatorShown(true);
    ui->cameraList->horizontalHeader()->setSectionsClickable(true);
    RestoreListLook();
    cameraRows = std::make_unique<RowDrain>(*cameraModel, this);
    NameAddressFields(*this);
    cameraMenu = new CameraMenu(*this, *ui->cameraList, credentialsPrompt);
    ui->listMenuButton->setMenu(&cameraMenu->ListMenu());
    connect(&cameraMenu->Reaches(), &CameraReaches::NoteChanged, cameraModel,
            &CameraRowsModel::SetReachNote);
    // What reaches a camera goes once its row shows it moved.
    connect(cameraModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                for (int row = first.row(); row <= last.row(); ++row) {
                    cameraMenu->Reaches().FollowRow(cameraModel->Row(row));
                }
            });
    placeholder = new ListPlaceholder(*ui->cameraList, *cameraModel);
    searchTimer = new QTimer(this);
    searchTimer->setSingleShot(true);
    searchTimer->setInterval(kSearchTime);
    connect(searchTimer, &QTimer::timeout, this, &CQuarnDlg::OnSearchOver);
    connect(shownRows, &QAbstractItemModel::rowsInserted, this, &CQuarnDlg::UpdateTitle);
    connect(shownRows, &QAbstractItemModel::rowsRemoved, this, &CQuarnDlg::UpdateTitle);
    connect(shownRows, &QAbstractItemModel::modelReset, this, &CQuarnDlg::UpdateTitle);
    // Cameras the filter hides count too.
    connect(cameraModel, &QAbstractItemModel::rowsInserted, this, &CQuarnDlg::UpdateTitle);

    connect(ui->cameraList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CQuarnDlg::OnSelchangeCameraList);
    connect(ui->cameraList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CQuarnDlg::OnHeaderClicked);
    ui->cameraList->viewport()->installEventFilter(this);
    connect(ui->filterEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The clear button shows only over a text; made at the first, it costs the window's
        // first frame nothing.
        if (!text.isEmpty()) {
            ui->filterEdit->setClearButtonEnabled(true);
        }
        placeholder->SetNoMatchText(QString::fromStdString(NoMatchText(text.toStdString())));
        shownRows->SetFilterText(text);
        UpdateTitle();
    });
    ui->filterEdit->installEventFilter(this);
    auto* findAction = new QAction(this);
    findAction->setShortcut(QKeySequence::Find);
    connect(findAction, &QAction::triggered, this, &CQuarnDlg::FocusFilter);
    addAction(findAction);
    connect(ui->refreshButton, &QPushButton::clicked, this, &CQuarnDlg::OnRefresh);
    connect(ui->advancedButton, &QPushButton::clicked, this, &CQuarnDlg::OnAdvanced);
    connect(ui->dhcpCheck, &QCheckBox::clicked, this, &CQuarnDlg::OnDhcp);
    connect(ui->submitButton, &QPushButton::clicked, this, &CQuarnDlg::OnSubmit);
    connect(ui->exitButton, &QPushButton::clicked, this, &CQuarnDlg::OnCancel);
}

CQuarnDlg::~CQuarnDlg()
{
    // The models empty their rows as they are destroyed, after this object's members.
    disconnect(cameraModel, nullptr, this, nullptr);
    disconnect(shownRows, nullptr, this, nullptr);
    disconnect(ui->cameraList->selectionModel(), nullptr, this, nullptr);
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
    ui->filterEdit->setGeometry(templateFilter.adjusted(0, 0, gained.width(), 0));
    ui->cameraList->setGeometry(templateList.adjusted(0, 0, gained.width(), gained.height()));
    const QPoint below(gained.width() / 2, gained.height());
    ui->helpText->setGeometry(templateHelpText.translated(below));
    ui->refreshButton->setGeometry(templateRefresh.translated(below));
    ui->listMenuButton->setGeometry(templateListMenu.translated(below));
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
    SaveListLook();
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

void CQuarnDlg::SortRows(int column, Qt::SortOrder order)
{
    // Sorting moves rows under persistent indexes, so the highlight stays on its camera.
    shownRows->sort(column, order);
    ui->cameraList->horizontalHeader()->setSortIndicator(column, order);
    FinderSettings().setValue(kSortColumnKey, column);
    FinderSettings().setValue(kSortDescendingKey, order == Qt::DescendingOrder);
}

int CQuarnDlg::SortColumn() const
{
    return shownRows->sortColumn();
}

void CQuarnDlg::OnHeaderClicked(int column)
{
    const SortState next = SortAfterHeaderClick(
        {shownRows->sortColumn(), shownRows->sortOrder() == Qt::DescendingOrder}, column);
    SortRows(next.column, next.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void CQuarnDlg::RestoreListLook()
{
    const QSettings settings = FinderSettings();
    QHeaderView* header = ui->cameraList->horizontalHeader();
    const QVariantList widths = settings.value(kColumnWidthsKey).toList();
    // The last column stretches to the table's edge.
    for (int column = 0; column < widths.size() && column < header->count() - 1; ++column) {
        const int width = widths[column].toInt();
        if (width > 0) {
            header->resizeSection(column, width);
        }
    }
    const int column =
        settings
            .value(kSortColumnKey,
                   settings.value(kSortByAddressKey, false).toBool() ? kAddressColumn : -1)
            .toInt();
    const Qt::SortOrder order = settings.value(kSortDescendingKey, false).toBool()
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    const bool known = column >= -1 && column < header->count();
    shownRows->sort(known ? column : -1, order);
    header->setSortIndicator(known ? column : -1, order);
}

void CQuarnDlg::SaveListLook()
{
    const QHeaderView* header = ui->cameraList->horizontalHeader();
    QVariantList widths;
    for (int column = 0; column < header->count(); ++column) {
        widths << header->sectionSize(column);
    }
    FinderSettings().setValue(kColumnWidthsKey, widths);
}

void CQuarnDlg::FocusFilter()
{
    ui->filterEdit->setFocus(Qt::ShortcutFocusReason);
    ui->filterEdit->selectAll();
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
    ShowConnectionStatus(entry);
}

void CQuarnDlg::ShowConnectionStatus(const CameraEntry& entry)
{
    ui->statusGateway->setText(QString::fromStdString(DottedText(entry.gateway)));
    ui->statusIp->setText(QString::fromStdString(DottedText(entry.ip)));
    ui->statusNetmask->setText(QString::fromStdString(DottedText(entry.netmask)));
}

void CQuarnDlg::FollowSubmittedCamera(const std::string& mac)
{
    // The receive thread rewrites entries at any time.
    const CameraListLock lock;
    const CameraEntry* entry = SelectedCamera(*cameraListBox);
    if (entry != nullptr && MacText(entry->mac) == mac) {
        ShowConnectionStatus(*entry);
    }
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
        cameraMac = macText;
        SubmitWlanSettings(*this, *baseUrl, cameraMac,
                           {useDhcp, cameraName, savedIp, savedNetmask, savedGateway},
                           [this, mac = cameraMac] { FollowSubmittedCamera(mac); });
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
    // Escape empties the filter; on an empty filter it closes the window, as everywhere else.
    if (watched == ui->filterEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        !ui->filterEdit->text().isEmpty()) {
        ui->filterEdit->clear();
        return true;
    }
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
    cameraMenu->Reaches().RemoveAll();
    cameraModel->Clear();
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
        placeholder->SetText(QString::fromUtf8(kNoCardText));
        return;
    }
    placeholder->SetText(QString::fromUtf8(kSearchingText));
    searchTimer->start();
}

void CQuarnDlg::OnSearchOver()
{
    placeholder->SetText(QString::fromUtf8(kNoAnswerText));
}

void CQuarnDlg::UpdateTitle()
{
    setWindowTitle(QString::fromStdString(
        FinderTitle(static_cast<std::size_t>(cameraModel->rowCount()),
                    static_cast<std::size_t>(shownRows->rowCount()), shownRows->IsFiltered())));
}
