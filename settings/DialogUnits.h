#pragma once

class QWidget;

// The dialog templates give every rectangle, and the dialog's own size, in dialog units: a
// quarter of the dialog font's average character width across, an eighth of its height down.
// Converts the geometry that setupUi gave the dialog and its controls into pixels for the font
// the dialog actually got, and keeps group boxes beneath the controls they frame.
void LayOutInDialogUnits(QWidget& dialog);
