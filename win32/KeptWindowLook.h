#pragma once

#include <optional>
#include <vector>
#include <windows.h>

// What a resizable window keeps between runs under a key of the current user's registry: where
// it stood and how large it was, and the widths of its list's columns, in pixels at the DPI
// they were kept at, so that a change of DPI scales them.
struct KeptWindowLook
{
    // 0 when nothing usable was kept; the values below are then empty.
    int dpi = 0;
    // In screen coordinates; the window's normal place, not maximised nor minimised.
    std::optional<RECT> place;
    std::vector<int> columnWidths;
};

// The look kept under HKEY_CURRENT_USER\`key`. A missing value, or one out of any sensible range
// (another type, a width of 0, a place beyond the coordinates of any screen), is left out.
KeptWindowLook ReadWindowLook(const wchar_t* key);
// Keeps `look` under HKEY_CURRENT_USER\`key`, made when it is not there.
void KeepWindowLook(const wchar_t* key, const KeptWindowLook& look);

// `window` moved, and shrunk where it must be, so that it lies within `work`.
RECT BroughtOnto(RECT window, const RECT& work);
