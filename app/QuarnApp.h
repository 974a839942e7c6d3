#pragma once

#include "QuarnDlg.h"
#include "UdpSocketCheck.h"

#include <functional>

// The application: checks that UDP sockets can be opened and runs the finder window modally.
class CQuarnApp
{
public:
    // The two start-up steps that can fail; tests put stand-ins here.
    explicit CQuarnApp(std::function<bool()> checkUdpSockets = CanOpenUdpSocket,
                       RxThreadStarter startRxThread = StartRxThread);

    // Returns false in every case: the application ends when the finder window closes, or
    // without a window when no UDP socket can be opened.
    bool InitInstance();

private:
    std::function<bool()> checkUdpSockets;
    RxThreadStarter startRxThread;
};
