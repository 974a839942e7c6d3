#include "CredentialsDialog.h"

#include "ui_CredentialsDialog.h"

#include <QThread>
#include <condition_variable>
#include <mutex>

CredentialsDialog::CredentialsDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::CredentialsDialog>())
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &CredentialsDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &CredentialsDialog::reject);
}

CredentialsDialog::~CredentialsDialog() = default;

std::optional<Credentials> CredentialsDialog::Ask(const std::string& host, const std::string& realm)
{
    if (QThread::currentThread() == thread()) {
        return AskHere(host, realm);
    }
    // Widgets live on the GUI thread only: the request's thread waits there for the answer.
    std::mutex lock;
    std::condition_variable answered;
    std::optional<std::optional<Credentials>> answer;
    QMetaObject::invokeMethod(
        this,
        [&] {
            std::optional<Credentials> typed = AskHere(host, realm);
            const std::lock_guard guard(lock);
            answer = std::move(typed);
            answered.notify_one();
        },
        Qt::QueuedConnection);
    std::unique_lock guard(lock);
    answered.wait(guard, [&] { return answer.has_value(); });
    return *answer;
}

void CredentialsDialog::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        user = ui->userEdit->text();
        password = ui->passwordEdit->text();
        return;
    }
    ui->hostLabel->setText(hostText);
    ui->realmLabel->setText(realmText);
    ui->userEdit->setText(user);
    ui->passwordEdit->setText(password);
}

std::optional<Credentials> CredentialsDialog::AskHere(const std::string& host,
                                                      const std::string& realm)
{
    hostText = QString::fromStdString(host);
    realmText = QString::fromStdString(realm);
    ForgetPassword();
    DoDataExchange(false);
    (user.isEmpty() ? ui->userEdit : ui->passwordEdit)->setFocus();

    std::optional<Credentials> answer;
    if (exec() == QDialog::Accepted) {
        DoDataExchange(true);
        answer = Credentials{user.toStdString(), password.toStdString()};
    }
    ForgetPassword();
    ui->passwordEdit->clear();
    return answer;
}

void CredentialsDialog::ForgetPassword()
{
    password.fill(QChar(u'\0'));
    password.clear();
}
