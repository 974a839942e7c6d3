#pragma once

#include <QRect>
#include <QSize>

class QFont;
class QWidget;

// A dialog template gives positions in dialog units: a quarter of the dialog font's average
// character width across, an eighth of its height down.
struct DialogBaseUnits
{
    int x = 0;
    int y = 0;
};

// Base units of a font as the templates' home platform measures them: the average width of
// "A".."Z" "a".."z" rounded to whole pixels, and the font's full height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

QRect DialogUnitsToPixels(const QRect& dialogUnits, DialogBaseUnits units);
QSize DialogUnitsToPixels(const QSize& dialogUnits, DialogBaseUnits units);

// Lays out a form authored in dialog units: the form's own size is the template's client area
// and every direct child stands at its template rectangle. The form's font decides the units,
// after a face the templates name is replaced by the face that stands in for it here. Call
// once, after setupUi. The dialog gets a fixed size, as a modal frame cannot be resized; a
// template too large for the screen is shown in a scroll area of the largest size that fits.
void ApplyDialogUnits(QWidget& form);
