#pragma once

#include "QuarnDlg.h"
#include "SocketsLayer.h"

#include <functional>

// The application: starts the sockets layer and runs the finder window modally.
class CQuarnApp
{
public:
    // The two start-up steps that can fail; tests put stand-ins here.
    explicit CQuarnApp(std::function<bool()> startSockets = StartSocketsLayer,
                       RxThreadStarter startRxThread = StartRxThread);

    // Returns false in every case: the application ends when the finder window closes, or
    // without a window when the sockets layer cannot be started.
    bool InitInstance();

private:
    std::function<bool()> startSockets;
    RxThreadStarter startRxThread;
};
