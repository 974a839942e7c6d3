#pragma once

#include <windows.h>

// The About box, modal over `owner`; Esc, Enter or its close box end it.
void ShowAboutBox(HWND owner);
