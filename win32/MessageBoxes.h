#pragma once

#include "WindowActions.h"

#include <string>
#include <windows.h>

// The program's message boxes, with the core's texts (UTF-8). A box that names no caption shows
// the application's name: the program's file name without its extension.

// The OK button only: the information icon after a command that worked, the warning icon after
// one that failed or a value that was refused.
void TellBox(HWND owner, WindowActions::Tone tone, const std::string& text);
// OK and Cancel with the question icon; true for OK.
bool AskBox(HWND owner, const std::string& text, const std::string& caption);
