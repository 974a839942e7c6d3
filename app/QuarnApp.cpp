/*
 * Runs the program from one call: a failed socket check shows an error and stops before any finder
 * window exists; otherwise the finder runs modally until closed, and the camera credentials are
 * then forgotten.
 */
#include "QuarnApp.h"

#include "CameraCredentials.h"
#include "CredentialsDialog.h"
#include "MessageBox.h"
#include "Resources.h"

CQuarnApp::CQuarnApp(std::function<bool()> udpCheck, RxThreadStarter rxThread)
    : checkUdpSockets(std::move(udpCheck)), startRxThread(std::move(rxThread))
{}

bool CQuarnApp::InitInstance()
{
    if (!checkUdpSockets()) {
        MessageBox::Show(nullptr, MessageBox::Error, LoadStringResource(IDS_SOCKETS_INIT_FAILED));
        return false;
    }
    // Declared first, so that it outlives the window whose requests it answers.
    CredentialsDialog credentialsPrompt;
    CQuarnDlg dialog(credentialsPrompt, startRxThread);
    dialog.exec();
    ForgetAllCameraCredentials();
    return false;
}
