/*
 * Passes icon, size and flatness on to the underlying button.
 */
#include "IconButton.h"

void IconButton::SetIcon(const QIcon& icon, QSize size)
{
    setIcon(icon);
    setIconSize(size);
    update();
}

void IconButton::SetFlat(bool flat)
{
    setFlat(flat);
}
