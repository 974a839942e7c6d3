#pragma once

#include "FrameworkDialog.h"

#include <memory>

namespace Ui {
class CAboutDlg;
}

// The About box: the application's icon, name, version, what it does and its licence; Close,
// Esc, Enter or the close box end it.
class CAboutDlg : public FrameworkDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

private:
    std::unique_ptr<Ui::CAboutDlg> ui;
};
