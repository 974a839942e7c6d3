#include "MessageBox.h"

#include <QCoreApplication>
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
    static AnswerSeam instance;
    return instance;
}

QString captionOrApplicationName(const QString& caption)
{
    return caption.isEmpty() ? QCoreApplication::applicationName() : caption;
}

MessageBox::Answer run(QWidget* owner, QMessageBox::Icon icon, const QString& text,
                       const QString& caption, QMessageBox::StandardButtons buttons)
{
    const QString shownCaption = captionOrApplicationName(caption);
    if (!seam().nextAnswers.empty()) {
        const MessageBox::Answer answer = seam().nextAnswers.front();
        seam().nextAnswers.pop_front();
        seam().texts.append(text);
        seam().captions.append(shownCaption);
        return answer;
    }
    QMessageBox box(icon, shownCaption, text, buttons, owner);
    return box.exec() == QMessageBox::Ok ? MessageBox::Ok : MessageBox::Cancel;
}

} // namespace

void MessageBox::Show(QWidget* owner, const QString& text, const QString& caption)
{
    run(owner, QMessageBox::NoIcon, text, caption, QMessageBox::Ok);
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
    seam().nextAnswers.clear();
    seam().texts.clear();
    seam().captions.clear();
}
