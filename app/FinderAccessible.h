#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Accessible interfaces for the finder window that list only its shown controls: the settings
// panel stays hidden, and a screen reader that walked into it would read controls nobody can
// see or reach. Installed once as a factory of QAccessible.
QAccessibleInterface* FinderWindowAccessible(const QString& className, QObject* object);
