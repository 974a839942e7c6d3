#pragma once

#include <QDialog>

// The behaviour every dialog of the application shares with the platform its templates come
// from: Enter presses the focused push button and is otherwise the OK command, which moves the
// controls' values into the members and ends the dialog when they are valid; Esc, the close box
// and a cancel button are the Cancel command.
class FrameworkDialog : public QDialog
{
public:
    using QDialog::QDialog;

    // Moves values between controls and members; saving returns false when a value breaks its
    // rule (the user has been told and the control has the focus).
    bool UpdateData(bool saveAndValidate) { return DoDataExchange(saveAndValidate); }

    void reject() override;

protected:
    virtual bool DoDataExchange(bool saveAndValidate);
    virtual void OnOK();
    virtual void OnCancel();

    void keyPressEvent(QKeyEvent* event) override;
};
