/*
 * Lowers each group box, nested ones included, beneath its siblings.
 */
#include "GroupBoxes.h"

#include <QGroupBox>

void KeepGroupBoxesBelowControls(QWidget& dialog)
{
    const auto boxes = dialog.findChildren<QGroupBox*>();
    for (QGroupBox* box : boxes) {
        box->lower();
    }
}
