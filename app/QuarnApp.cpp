#include "QuarnApp.h"

#include "MessageBox.h"
#include "Resources.h"

CQuarnApp::CQuarnApp(std::function<bool()> sockets, RxThreadStarter rxThread)
    : startSockets(std::move(sockets)), startRxThread(std::move(rxThread))
{}

bool CQuarnApp::InitInstance()
{
    if (!startSockets()) {
        MessageBox::Show(nullptr, LoadStringResource(IDS_SOCKETS_INIT_FAILED));
        return false;
    }
    CQuarnDlg dialog(startRxThread);
    dialog.exec();
    return false;
}
