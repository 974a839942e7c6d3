#include "AboutDlg.h"
#include "AdvanceCfg.h"
#include "CameraAddresses.h"
#include "CameraList.h"
#include "CameraReaches.h"
#include "CameraRows.h"
#include "CameraRowsModel.h"
#include "Controls.h"
#include "CredentialsDialog.h"
#include "FinderTexts.h"
#include "MessageBox.h"
#include "ModalDriver.h"
#include "NetworkSettingsDlg.h"
#include "QuarnDlg.h"
#include "ScreenFit.h"
#include "ScriptedCredentialsPrompt.h"
#include "WebAddressBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <thread>

// Every window of the finder, opened as the user meets it, in the desktop's face the test runs
// with (LAYOUT_FACE) and at its scale factor (QT_SCALE_FACTOR): no text is clipped by its
// control, no control stands outside its window or over another, and every window fits the
// screen, scrolling where it cannot.
namespace {

QString Describe(const QWidget& widget)
{
    return QStringLiteral("%1 '%2'").arg(widget.metaObject()->className(), widget.objectName());
}

// The width the control needs for its text (and icon) on one line, and the width it has.
struct TextFit
{
    int needed = 0;
    int available = 0;
};

std::optional<TextFit> TextFitOf(const QWidget& widget)
{
    const QFontMetrics metrics = widget.fontMetrics();
    const QStyle& style = *widget.style();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty() || label->wordWrap()) {
            return std::nullopt;
        }
        int widest = 0;
        for (const QString& line : label->text().split(u'\n')) {
            widest = std::max(widest, metrics.size(Qt::TextShowMnemonic, line).width());
        }
        return TextFit{widest, label->contentsRect().width() - 2 * label->margin()};
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&widget)) {
        // A check box's size hint is its indicator, the spacing and its text, with no minimum.
        return TextFit{box->sizeHint().width(), box->width()};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        if (button->text().isEmpty()) {
            return std::nullopt;
        }
        int needed = metrics.size(Qt::TextShowMnemonic, button->text()).width();
        if (!button->icon().isNull()) {
            needed += button->iconSize().width() + 4;
        }
        // The frame and the margin around a push button's label, as the style lays it out.
        needed += style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, &widget) +
                  2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &widget);
        return TextFit{needed, button->width()};
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        return TextFit{metrics.horizontalAdvance(group->title()), group->width()};
    }
    return std::nullopt;
}

// A word-wrapped label: no word is wider than the label, and the lines fit its height.
QStringList WrappedTextFaults(const QLabel& label, bool checkHeight)
{
    QStringList faults;
    const QFontMetrics metrics = label.fontMetrics();
    const QRect area = label.contentsRect();
    for (const QString& word : label.text().split(QRegularExpression(QStringLiteral("\\s+")))) {
        if (metrics.horizontalAdvance(word) > area.width()) {
            faults << QStringLiteral("%1: the word '%2' is wider than %3 px")
                          .arg(Describe(label), word)
                          .arg(area.width());
        }
    }
    // Measured from the top, as the label measures itself: centred in a tall box, the lines'
    // fractional height would be rounded out at both ends, a pixel more than they need.
    const Qt::Alignment across = label.alignment() & Qt::AlignHorizontal_Mask;
    const QRect needed = metrics.boundingRect(QRect(area.topLeft(), QSize(area.width(), 100000)),
                                              Qt::TextWordWrap | across, label.text());
    if (checkHeight && needed.height() > area.height()) {
        faults << QStringLiteral("%1: its lines need %2 px of height, it has %3")
                      .arg(Describe(label))
                      .arg(needed.height())
                      .arg(area.height());
    }
    return faults;
}

QStringList TextFaults(const QWidget& widget, bool checkHeight)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget); label && label->wordWrap()) {
        return WrappedTextFaults(*label, checkHeight);
    }
    QStringList faults;
    if (const std::optional<TextFit> fit = TextFitOf(widget); fit && fit->needed > fit->available) {
        faults << QStringLiteral("%1: its text needs %2 px, it has %3")
                      .arg(Describe(widget))
                      .arg(fit->needed)
                      .arg(fit->available);
    }
    if (checkHeight && qobject_cast<const QLabel*>(&widget) != nullptr &&
        widget.fontMetrics().height() > widget.contentsRect().height()) {
        faults
            << QStringLiteral("%1: a line of text is taller than the label").arg(Describe(widget));
    }
    return faults;
}

// The content of a scroll area is meant to be larger than the area.
bool IsScrolledContent(const QWidget& widget)
{
    const QWidget* viewport = widget.parentWidget();
    const auto* area =
        viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area != nullptr && area->widget() == &widget;
}

// A group box frames the controls that lie within it; any other overlap hides part of a control.
bool MayOverlap(const QWidget& a, const QWidget& b)
{
    const auto contains = [](const QWidget& outer, const QWidget& inner) {
        return qobject_cast<const QGroupBox*>(&outer) != nullptr &&
               outer.geometry().contains(inner.geometry());
    };
    return contains(a, b) || contains(b, a);
}

QStringList PlacementFaults(const QWidget& window)
{
    QStringList faults;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.removeIf(
        [&](const QWidget* widget) { return !widget->isVisibleTo(&window) || widget->isWindow(); });
    for (const QWidget* widget : widgets) {
        const QWidget& parent = *widget->parentWidget();
        if (!IsScrolledContent(*widget) && !parent.rect().contains(widget->geometry())) {
            faults << QStringLiteral("%1 at %2,%3 %4x%5 lies outside %6")
                          .arg(Describe(*widget))
                          .arg(widget->x())
                          .arg(widget->y())
                          .arg(widget->width())
                          .arg(widget->height())
                          .arg(Describe(parent));
        }
        for (const QWidget* other : widgets) {
            if (other <= widget || other->parentWidget() != &parent) {
                continue;
            }
            if (widget->geometry().intersects(other->geometry()) && !MayOverlap(*widget, *other)) {
                faults << QStringLiteral("%1 overlaps %2").arg(Describe(*widget), Describe(*other));
            }
        }
    }
    return faults;
}

// Everything the user can see of an open window.
QStringList WindowFaults(const QWidget& window)
{
    QStringList faults;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isVisibleTo(&window)) {
            faults << TextFaults(*widget, true);
        }
    }
    faults << PlacementFaults(window);
    const QSize frame = window.frameGeometry().size();
    const QSize screen = window.screen()->availableGeometry().size();
    if (frame.width() > screen.width() || frame.height() > screen.height()) {
        faults << QStringLiteral("%1 of %2x%3 does not fit the screen's %4x%5")
                      .arg(Describe(window))
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(screen.width())
                      .arg(screen.height());
    }
    return faults;
}

#define VERIFY_NO_FAULTS(faults)                                                                   \
    do {                                                                                           \
        const QStringList found = (faults);                                                        \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));                                  \
    } while (false)

// Runs `act` on the next message box once it is up, from within its modal loop.
void WhenMessageBox(const std::function<void(QMessageBox&)>& act)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*box);
        }
    });
    poll->start(5);
}

RxThreadStarter IdleRxThread()
{
    return [](void*) { return std::thread([] {}); };
}

} // namespace

class WindowLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { MessageBox::clearRecorded(); }

    void finder_data();
    void finder();
    void finderPanelTextsFit();
    void networkSettings();
    void advancedConfiguration();
    void advancedConfigurationKeepsItsTabOrderWhereItScrolls();
    void ddnsSetting();
    void ddnsOkLinesUpWithCancel();
    void credentialsPrompt_data();
    void credentialsPrompt();
    void about();
    void messageBoxes_data();
    void messageBoxes();
    void webAddressBox();
};

// The face stands in for the desktop's own, in the size the platform gives its default font;
// a face that is not installed would be replaced silently, so it fails the test instead.
void WindowLayoutTest::initTestCase()
{
    const QString face = qEnvironmentVariable("LAYOUT_FACE");
    QVERIFY2(!face.isEmpty(), "LAYOUT_FACE names no face");
    QFont font = QApplication::font();
    font.setFamily(face);
    QApplication::setFont(font);
    // A face installed by more than one foundry is named with its foundry: "Nimbus Sans [urw]".
    QCOMPARE(QFontInfo(QApplication::font()).family().section(QStringLiteral(" ["), 0, 0), face);
}

void WindowLayoutTest::finder_data()
{
    QTest::addColumn<QSize>("savedSize");
    QTest::newRow("no saved settings") << QSize();
    QTest::newRow("saved on a larger screen") << QSize(2000, 1400);
}

// The finder opens on the screen, whatever size it kept; where the screen has room, it shows
// every column whole and a good many rows.
void WindowLayoutTest::finder()
{
    QFETCH(QSize, savedSize);
    QSettings settings(QStringLiteral("ombrin"), QStringLiteral("ombrin-finder"));
    settings.clear();
    if (savedSize.isValid()) {
        settings.setValue(QStringLiteral("window/size"), savedSize);
    }
    settings.sync();
    ScriptedCredentialsPrompt prompt;
    CQuarnDlg dialog(prompt, IdleRxThread());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    VERIFY_NO_FAULTS(WindowFaults(dialog));
    const QRect screen = dialog.screen()->availableGeometry();
    QVERIFY2(screen.contains(dialog.frameGeometry()),
             qPrintable(QStringLiteral("the window at %1,%2 %3x%4 is not on the screen")
                            .arg(dialog.frameGeometry().x())
                            .arg(dialog.frameGeometry().y())
                            .arg(dialog.frameGeometry().width())
                            .arg(dialog.frameGeometry().height())));
    // Where the screen does not bound the window.
    const QSize largest = LargestClientArea(dialog);
    if (!savedSize.isValid() && dialog.width() < largest.width() &&
        dialog.height() < largest.height()) {
        const auto& list = ControlOf<QTableView>(dialog, "cameraList");
        const QHeaderView& header = *list.horizontalHeader();
        QVERIFY(header.length() <= list.viewport()->width());
        const QString note =
            QString::fromStdString(BriefWarningOf(CameraRow{.sharesAddress = true}));
        QVERIFY(header.sectionSize(kNotesColumn) > list.fontMetrics().horizontalAdvance(note));
        QVERIFY(list.viewport()->height() >= 15 * list.verticalHeader()->defaultSectionSize());
    }
    dialog.reject();
}

// The settings panel stays hidden, and its template rectangles lie over one another; what is
// asked of it is that each of its texts would fit its own control.
void WindowLayoutTest::finderPanelTextsFit()
{
    ScriptedCredentialsPrompt prompt;
    CQuarnDlg dialog(prompt, IdleRxThread());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QStringList faults;
    for (QWidget* control : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (control->isHidden()) {
            control->show();
            faults << TextFaults(*control, false);
        }
    }
    VERIFY_NO_FAULTS(faults);
    dialog.reject();
}

void WindowLayoutTest::networkSettings()
{
    ScriptedCredentialsPrompt prompt;
    CameraAddresses camera;
    camera.rowText = "192.0.2.10:8080";
    camera.baseUrl = "http://192.0.2.10:8080";
    camera.macText = "00:1a:2b:3c:4d:5e";
    camera.ip = {192, 0, 2, 10};
    camera.netmask = {255, 255, 255, 0};
    camera.gateway = {192, 0, 2, 1};
    // The longest window: a camera outside the card's subnet carries its row's warning and a
    // note.
    CameraEntry flagged;
    flagged.interfaceName = "enp0s31f6";
    flagged.sameSubnet = false;
    camera.warning = AddressesOf(flagged).warning;
    std::string typedName;
    QWidget reachesWindow;
    CameraReaches reaches(reachesWindow);
    NetworkSettingsDlg dialog(prompt, camera, typedName, reaches);
    QStringList faults;
    WhenModal(dialog, [&] {
        faults = WindowFaults(dialog);
        dialog.reject();
    });
    dialog.exec();
    VERIFY_NO_FAULTS(faults);
}

void WindowLayoutTest::advancedConfiguration()
{
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = "http://192.0.2.10:8080";
    QStringList faults;
    WhenModal(cfg, [&] {
        faults = WindowFaults(cfg);
        PressCancel(cfg);
    });
    cfg.exec();
    VERIFY_NO_FAULTS(faults);
}

// Where the screen is too small for it, the window's controls move into a scroll area, and the
// tab order still goes down each column.
void WindowLayoutTest::advancedConfigurationKeepsItsTabOrderWhereItScrolls()
{
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    QStringList visited;
    WhenModal(cfg, [&] {
        // The focus comes with the window's activation, which may follow its showing.
        static_cast<void>(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
        for (int i = 0; i < 20 && QApplication::focusWidget() != nullptr; ++i) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        PressCancel(cfg);
    });
    cfg.exec();
    // The mail password box is read-only, and no stop, while its check box is clear.
    QCOMPARE(visited,
             QStringList(
                 {"okButton",          "cancelButton",       "dhcpCheck",         "dns0Edit",
                  "dns1Edit",          "dns2Edit",           "ddnsSettingButton", "pppoeUserEdit",
                  "pppoePasswordEdit", "dialOnPowerUpCheck", "sendMailCheck",     "mailServerEdit",
                  "mailUserEdit",      "mailPasswordCheck",  "senderEdit",        "receiverEdit",
                  "subjectEdit",       "dialNowButton",      "savePppoeButton",   "okButton"}));
}

void WindowLayoutTest::ddnsSetting()
{
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    CDDNS& ddns = cfg.ddnsDialog;
    ddns.settings.info = "online";
    QStringList faults;
    WhenModal(ddns, [&] {
        faults = WindowFaults(ddns);
        PressCancel(ddns);
    });
    ddns.exec();
    VERIFY_NO_FAULTS(faults);
}

void WindowLayoutTest::ddnsOkLinesUpWithCancel()
{
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    const QWidget& ok = ControlOf<QPushButton>(cfg.ddnsDialog, "okButton");
    const QWidget& cancel = ControlOf<QPushButton>(cfg.ddnsDialog, "cancelButton");
    QCOMPARE(ok.y(), cancel.y());
    QCOMPARE(ok.size(), cancel.size());
}

void WindowLayoutTest::credentialsPrompt_data()
{
    QTest::addColumn<bool>("refusedBefore");
    QTest::newRow("first prompt") << false;
    QTest::newRow("after a refusal") << true;
}

void WindowLayoutTest::credentialsPrompt()
{
    QFETCH(bool, refusedBefore);
    CredentialsDialog dialog;
    QStringList faults;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (dialog.isVisible()) {
            poll.stop();
            faults = WindowFaults(dialog);
            dialog.reject();
        }
    });
    poll.start(5);
    dialog.Ask("192.0.2.10", "IP Camera administration", refusedBefore);
    VERIFY_NO_FAULTS(faults);
}

void WindowLayoutTest::about()
{
    CAboutDlg about;
    QStringList faults;
    WhenModal(about, [&] {
        faults = WindowFaults(about);
        about.reject();
    });
    about.exec();
    VERIFY_NO_FAULTS(faults);
}

void WindowLayoutTest::messageBoxes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("question");
    QTest::newRow("success") << QStringLiteral("Save dial setting Success!      ") << false;
    QTest::newRow("failure with its cause")
        << QStringLiteral("Save && Dial Error!      \n"
                          "The camera at 192.0.2.10:8080 did not answer in time.")
        << false;
    QTest::newRow("reboot question")
        << QStringLiteral(
               "The change will be effected after reboot!\nDo you want reboot now?      ")
        << true;
}

void WindowLayoutTest::messageBoxes()
{
    QFETCH(QString, text);
    QFETCH(bool, question);
    QStringList faults;
    WhenMessageBox([&](QMessageBox& box) {
        faults = WindowFaults(box);
        box.reject();
    });
    if (question) {
        MessageBox::Ask(nullptr, text, QStringLiteral("Choice"));
    } else {
        MessageBox::Show(nullptr, MessageBox::Warning, text);
    }
    VERIFY_NO_FAULTS(faults);
}

void WindowLayoutTest::webAddressBox()
{
    QStringList faults;
    WhenMessageBox([&](QMessageBox& box) {
        faults = WindowFaults(box);
        box.reject();
    });
    ShowWebAddress(nullptr, QStringLiteral("http://192.0.2.10:65535"));
    VERIFY_NO_FAULTS(faults);
}

QTEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
