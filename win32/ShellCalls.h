#pragma once

#include <string>
#include <windows.h>
// The common dialogs' header needs the system's types first.
#include <commdlg.h>

// The shell's and the common dialogs' calls that the finder makes, their libraries loaded at
// the first call: they are large, and the finder's first window needs neither.

// Opens the address with the verb "open", as the default browser does it; whether it worked.
bool OpenWithShell(const std::wstring& address);
// The save dialog; false when it was cancelled or could not be shown.
bool AskSavePath(OPENFILENAMEW& dialog);
// The user's Documents folder; empty when it is not known.
std::wstring DocumentsFolder();
