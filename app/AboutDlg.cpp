#include "AboutDlg.h"

#include "DialogUnits.h"
#include "Resources.h"
#include "ui_AboutDlg.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : FrameworkDialog(parent), ui(std::make_unique<Ui::CAboutDlg>())
{
    ui->setupUi(this);
    ApplyDialogUnits(*this);
    ui->applicationIcon->setPixmap(LoadIconResource(IDI_APPLICATION_ICON).pixmap(32, 32));
}

CAboutDlg::~CAboutDlg() = default;
