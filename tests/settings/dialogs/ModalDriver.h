#pragma once

#include <functional>

class QDialog;

// Runs `act` once `dialog` has become the active modal window, from within its modal loop.
// A dialog that does not come up within 10 s is given up on, and one that comes up late is
// rejected so that the test ends instead of hanging.
void WhenModal(QDialog& dialog, std::function<void()> act);
