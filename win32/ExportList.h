#pragma once

#include <windows.h>

// Export list: saves the camera list as CSV, the same file as ombrin-discover --csv, where the
// user chooses in a save dialog, and says where it went or why it could not.
void ExportList(HWND owner);
