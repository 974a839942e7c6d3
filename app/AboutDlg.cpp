/*
 * Fills in the generated form once, in the constructor: the version text is read from
 * QCoreApplication at that moment, so the application's version must be set before the box is
 * made.
 */
#include "AboutDlg.h"

#include "DialogUnits.h"
#include "Resources.h"
#include "ui_AboutDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent)
    : FrameworkDialog(parent), ui(std::make_unique<Ui::CAboutDlg>())
{
    ui->setupUi(this);
    ApplyDialogUnits(*this);
    ui->applicationIcon->setPixmap(LoadIconResource(IDI_APPLICATION_ICON).pixmap(32, 32));
    ui->applicationVersion->setText(
        QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()));
    connect(ui->closeButton, &QPushButton::clicked, this, &CAboutDlg::accept);
}

CAboutDlg::~CAboutDlg() = default;
