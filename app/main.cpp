#include "EndSignals.h"
#include "FinderCommandLine.h"
#include "QuarnApp.h"

#include <QApplication>
#include <curl/curl.h>

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARN_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ombrin-finder"));
    if (const std::optional<int> status = AnswerHelpOrVersion(argc, argv)) {
        return *status;
    }
    // Before any thread starts: the settings dialogs send their requests from worker threads.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Takes Qt's own options (-platform, -style, ...) out of argc and argv.
    QApplication application(argc, argv);
    if (const std::optional<int> status = RejectLeftoverArguments(QCoreApplication::arguments())) {
        return *status;
    }
    QuitOnEndSignals();
    CQuarnApp app;
    app.InitInstance();
    return 0;
}
