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
    // Each kind of box shows its own icon.
    enum Kind
    {
        Information, // a command worked
        Warning,     // a command failed, or a value was refused
        Error,       // the application cannot go on
    };

    // The caption of a box that names none.
    static const QString kApplicationDisplayName;

    // OK button only; an empty caption shows the application's display name.
    static void Show(QWidget* owner, Kind kind, const QString& text, const QString& caption = {});
    // OK and Cancel with the question icon.
    static Answer Ask(QWidget* owner, const QString& text, const QString& caption);

    // Test seam: the next box answers `answer` without being shown, and its caption and text
    // are recorded.
    static void setNextAnswer(Answer answer);
    static QStringList recordedTexts();
    static QStringList recordedCaptions();
    static void clearRecorded();
};
