#include "ReadOnlyField.h"

#include <QLineEdit>
#include <QPalette>

void SetFieldReadOnly(QLineEdit& field, bool readOnly)
{
    field.setReadOnly(readOnly);
    field.setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    // A palette that sets nothing leaves every colour to the window's.
    QPalette palette;
    if (readOnly) {
        palette.setBrush(QPalette::Base, field.palette().brush(QPalette::Window));
    }
    field.setPalette(palette);
}
