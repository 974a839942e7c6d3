#pragma once

#include <array>
#include <cstdint>
#include <windows.h>

// The system's IP address control (SysIPAddress32), read and written as the four bytes of an
// address, first octet first.
using AddressBytes = std::array<std::uint8_t, 4>;

// A blank part reads as 0, a wholly blank field as 0.0.0.0.
AddressBytes GetAddressField(HWND field);
void SetAddressField(HWND field, const AddressBytes& address);
// Puts the focus in the field's first part, its text selected, so that typing replaces it.
void FocusAddressField(HWND field);
