#pragma once

#include <QString>

// What the table's Notes column says of a camera, short enough to fit it, and the whole of it,
// which its tooltip and screen readers give.
struct CameraNote
{
    QString brief;
    QString full;
};
