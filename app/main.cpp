#include "QuarnApp.h"

#include <QApplication>
#include <curl/curl.h>

int main(int argc, char* argv[])
{
    // Before any thread starts: the settings dialogs send their requests from worker threads.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QApplication application(argc, argv);
    CQuarnApp app;
    app.InitInstance();
    return 0;
}
