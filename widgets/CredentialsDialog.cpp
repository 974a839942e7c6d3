#include "CredentialsDialog.h"

#include "DataExchange.h"
#include "ui_CredentialsDialog.h"

#include <QApplication>
#include <QByteArray>
#include <QFontMetrics>
#include <QThread>
#include <QWindow>
#include <string.h>

namespace {

// Widest a host or realm is shown, in average characters of the label's font.
constexpr int kLongestShownText = 40;

} // namespace

CredentialsDialog::CredentialsDialog(QWidget* parent) : QDialog(parent) {}

CredentialsDialog::~CredentialsDialog() = default;

void CredentialsDialog::BuildControls()
{
    ui = std::make_unique<Ui::CredentialsDialog>();
    ui->setupUi(this);
    // What is typed goes to the device byte for byte, as in every other edit.
    AcceptLatin1Only(*ui->userEdit);
    AcceptLatin1Only(*ui->passwordEdit);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &CredentialsDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &CredentialsDialog::reject);
}

std::optional<Credentials> CredentialsDialog::Ask(const std::string& host, const std::string& realm,
                                                  bool refused)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Built at the first prompt: most runs never meet a device that asks, and the finder
    // starts sooner without them.
    if (!ui) {
        BuildControls();
    }
    ShowDeviceText(*ui->hostLabel, host);
    ShowDeviceText(*ui->realmLabel, realm);
    ui->refusedLabel->setVisible(refused);
    // One prompt serves every window: it stands over the one whose command asks, so that a
    // Wayland compositor centres it there. Only the window system learns of it; the prompt
    // stays with its owner.
    if (QWidget* asking = QApplication::activeWindow(); asking != nullptr && asking != this) {
        winId();
        windowHandle()->setTransientParent(asking->windowHandle());
    }
    ui->userEdit->setText(user);
    ForgetPassword();
    (user.isEmpty() ? ui->userEdit : ui->passwordEdit)->setFocus();

    std::optional<Credentials> answer;
    if (exec() == QDialog::Accepted) {
        user = ui->userEdit->text();
        answer.emplace();
        answer->user = Latin1Bytes(user);
        TakePassword(answer->password);
    }
    ForgetPassword();
    return answer;
}

void CredentialsDialog::ShowDeviceText(QLabel& label, const std::string& text)
{
    label.setTextFormat(Qt::PlainText);
    const QFontMetrics metrics = label.fontMetrics();
    label.setText(metrics.elidedText(Latin1Text(text), Qt::ElideMiddle,
                                     metrics.averageCharWidth() * kLongestShownText));
}

void CredentialsDialog::TakePassword(std::string& password)
{
    // Written straight into its place: a moved string would leave its bytes behind.
    QByteArray bytes = ui->passwordEdit->text().toLatin1();
    password.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    explicit_bzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

void CredentialsDialog::ForgetPassword()
{
    // Shares the edit's buffer, so that it can be wiped once the edit has let go of it.
    QString typed = ui->passwordEdit->text();
    // Unlike clear(), setText drops the undo history, which holds every character typed.
    ui->passwordEdit->setText(QString());
    typed.fill(QChar(u'\0'));
    // Out of our reach, and freed without being wiped: the copies the edit made of its text
    // as it grew, and the text of each key event. The edit's destructor wipes only its last
    // buffer.
}
