/*
 * Shows modal message boxes, or answers them from a queue that tests fill. Show and Ask both go
 * through run, which takes a queued answer if there is one and otherwise opens a real box. The
 * queue and the recorded texts and captions share one object, which the test functions fill, read
 * and clear.
 */
#include "MessageBox.h"

#include <QMessageBox>
#include <deque>

namespace {

// Answers queued by tests; touched on the GUI thread only.
struct AnswerSeam
{
    std::deque<MessageBox::Answer> nextAnswers;
    QStringList texts;
    QStringList captions;
};

AnswerSeam& seam()
{
    // Built on the first call, so it does not depend on the order in which other files' statics
    // are set up.
    static AnswerSeam instance;
    return instance;
}

QString captionOrApplicationName(const QString& caption)
{
    return caption.isEmpty() ? MessageBox::kApplicationDisplayName : caption;
}

QMessageBox::Icon IconOf(MessageBox::Kind kind)
{
    switch (kind) {
    case MessageBox::Information:
        return QMessageBox::Information;
    case MessageBox::Warning:
        return QMessageBox::Warning;
    case MessageBox::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

MessageBox::Answer run(QWidget* owner, QMessageBox::Icon icon, const QString& text,
                       const QString& caption, QMessageBox::StandardButtons buttons)
{
    const QString shownCaption = captionOrApplicationName(caption);
    // Answers are used in the order queued: after Cancel and Ok, the first box returns Cancel, the
    // second Ok, and a third is really shown. A box that is shown is not recorded.
    if (!seam().nextAnswers.empty()) {
        const MessageBox::Answer answer = seam().nextAnswers.front();
        seam().nextAnswers.pop_front();
        seam().texts.append(text);
        seam().captions.append(shownCaption);
        return answer;
    }
    QMessageBox box(icon, shownCaption, text, buttons, owner);
    // Any result but OK counts as Cancel, so ending a question with Esc declines it.
    return box.exec() == QMessageBox::Ok ? MessageBox::Ok : MessageBox::Cancel;
}

} // namespace

// Not set as Qt's application display name, which the X11 platform would append to every
// window title.
const QString MessageBox::kApplicationDisplayName = QStringLiteral("Ombrin finder");

void MessageBox::Show(QWidget* owner, Kind kind, const QString& text, const QString& caption)
{
    // The answer is dropped, but a queued one is still used up here.
    run(owner, IconOf(kind), text, caption, QMessageBox::Ok);
}

MessageBox::Answer MessageBox::Ask(QWidget* owner, const QString& text, const QString& caption)
{
    return run(owner, QMessageBox::Question, text, caption, QMessageBox::Ok | QMessageBox::Cancel);
}

void MessageBox::setNextAnswer(Answer answer)
{
    seam().nextAnswers.push_back(answer);
}

QStringList MessageBox::recordedTexts()
{
    return seam().texts;
}

QStringList MessageBox::recordedCaptions()
{
    return seam().captions;
}

void MessageBox::clearRecorded()
{
    // Unused answers go too, or they would answer boxes of the next test.
    seam().nextAnswers.clear();
    seam().texts.clear();
    seam().captions.clear();
}
