#pragma once

class QWidget;

// A group box that comes later in a template than the controls it frames would be stacked
// above them and swallow their mouse clicks; this puts every group box of the dialog beneath
// its sibling controls.
void KeepGroupBoxesBelowControls(QWidget& dialog);
