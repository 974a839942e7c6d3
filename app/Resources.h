#pragma once

#include "resource.h"

#include <QIcon>
#include <QString>

// Icon resources in the sizes the program carries them: 128 at 48, 32 and 16 pixels, the
// button icons at 32, the rows' warnings at 16.
QIcon LoadIconResource(ResourceId id);

QString LoadStringResource(ResourceId id);
