#include "AboutDlg.h"

#include "DialogUnits.h"
#include "Resources.h"
#include "ui_AboutDlg.h"

#include <QCoreApplication>
#include <QLabel>

CAboutDlg::CAboutDlg(QWidget* parent)
    : FrameworkDialog(parent), ui(std::make_unique<Ui::CAboutDlg>())
{
    ui->setupUi(this);
    ApplyDialogUnits(*this);
    ui->applicationIcon->setPixmap(LoadIconResource(IDI_APPLICATION_ICON).pixmap(32, 32));
    // The version, on the line below the name.
    auto* version =
        new QLabel(QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()), this);
    version->setObjectName(QStringLiteral("applicationVersion"));
    const QRect name = ui->applicationName->geometry();
    version->setGeometry(name.translated(0, name.height() * 3 / 2));
}

CAboutDlg::~CAboutDlg() = default;
