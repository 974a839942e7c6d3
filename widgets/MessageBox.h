#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every message box of the application goes through here, so that tests can answer boxes
// instead of a user: a queued answer makes the next box return at once without showing.
class MessageBox
{
public:
    enum Answer
    {
        Ok,
        Cancel
    };

    // OK button only, no icon; an empty caption shows the application's name.
    static void Show(QWidget* owner, const QString& text, const QString& caption = {});
    // OK and Cancel with the question icon.
    static Answer Ask(QWidget* owner, const QString& text, const QString& caption);

    // Test seam: the next box answers `answer` without being shown, and its caption and text
    // are recorded.
    static void setNextAnswer(Answer answer);
    static QStringList recordedTexts();
    static QStringList recordedCaptions();
    static void clearRecorded();
};
