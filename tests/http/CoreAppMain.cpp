#include "QtGuiWait.h"

#include <QCoreApplication>
#include <cstdlib>
#include <curl/curl.h>
#include <gtest/gtest.h>

// The tests run on the thread of an application object, as the dialogs do.
int main(int argc, char** argv)
{
    // The servers of these tests are on loopback: never reach them through a proxy.
    ::setenv("no_proxy", "127.0.0.1", 1);
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        return 1;
    }
    QCoreApplication app(argc, argv);
    QtGuiWait::Install();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    curl_global_cleanup();
    return result;
}
