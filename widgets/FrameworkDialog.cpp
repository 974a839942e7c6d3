/*
 * Turns keys and closing into overridable commands; a failed save keeps the dialog open.
 */
#include "FrameworkDialog.h"

#include <QKeyEvent>
#include <QPushButton>

bool FrameworkDialog::DoDataExchange(bool)
{
    return true;
}

void FrameworkDialog::OnOK()
{
    if (UpdateData(true)) {
        accept();
    }
}

void FrameworkDialog::OnCancel()
{
    // Names the base class, because this class's reject would call OnCancel again without end.
    QDialog::reject();
}

void FrameworkDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
        button->click();
    } else {
        OnOK();
    }
}

void FrameworkDialog::reject()
{
    OnCancel();
}
