// The finder started on a system where no thread can be created. Prints every message box as
// "caption|text" when the process ends.
#include "MessageBox.h"
#include "QuarnApp.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <system_error>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    std::at_quick_exit([] {
        const QStringList captions = MessageBox::recordedCaptions();
        const QStringList texts = MessageBox::recordedTexts();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            std::printf("%s|%s\n", qPrintable(captions[i]), qPrintable(texts[i]));
        }
        std::fflush(stdout);
    });
    MessageBox::setNextAnswer(MessageBox::Ok);
    CQuarnApp app([] { return true; },
                  [](void*) -> std::thread {
                      throw std::system_error(
                          std::make_error_code(std::errc::resource_unavailable_try_again));
                  });
    app.InitInstance();
    return 0;
}
