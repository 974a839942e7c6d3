/*
 * Converts between the control's packed 32-bit address and four separate bytes, by messages sent
 * to the field.
 */
#include "IpAddressField.h"

#include <commctrl.h>

AddressBytes GetAddressField(HWND field)
{
    DWORD address = 0;
    SendMessageW(field, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
    return {static_cast<std::uint8_t>(FIRST_IPADDRESS(address)),
            static_cast<std::uint8_t>(SECOND_IPADDRESS(address)),
            static_cast<std::uint8_t>(THIRD_IPADDRESS(address)),
            static_cast<std::uint8_t>(FOURTH_IPADDRESS(address))};
}

void SetAddressField(HWND field, const AddressBytes& address)
{
    SendMessageW(
        field, IPM_SETADDRESS, 0,
        static_cast<LPARAM>(MAKEIPADDRESS(address[0], address[1], address[2], address[3])));
}

void FocusAddressField(HWND field)
{
    SendMessageW(field, IPM_SETFOCUS, 0, 0);
}
