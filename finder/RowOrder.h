#pragma once

#include "CameraRow.h"

#include <string>
#include <vector>

class CameraTable;

// The finder's filter: keeps the rows whose address, MAC address or card contains the filter
// text, in any case; a MAC address matches with or without its separators. Rows are matched on
// their values, not on display texts, so that a keystroke over a whole site stays quick.
class RowFilter
{
public:
    // `text` is the filter box's text in Latin-1; blanks around it do not count. Returns whether
    // the filter changed.
    bool SetText(const std::string& text);
    bool IsActive() const { return !needle.empty(); }
    bool Accepts(const CameraRow& row, const CameraTable& table) const;

private:
    // The filter text in lower case, and its hexadecimal digits alone when it has no other
    // characters than these and separators.
    std::string needle;
    std::string macDigits;
};

// Whether `a` goes before `b` when the rows are sorted by `column`: addresses by number and then
// port, MAC addresses, netmasks and gateways by their bytes, cards by name in any case, notes
// with a conflict first and then those outside their card's subnet. Equal rows are not less.
bool RowLess(int column, const CameraRow& a, const CameraRow& b, const CameraTable& table);

// The table's rows that the filter keeps, sorted by `column` in the given direction, or in the
// order the cameras answered for column -1. Equal rows keep the order in which their cameras
// answered, whatever the direction.
std::vector<int> ShownRows(const CameraTable& table, const RowFilter& filter, int column,
                           bool descending);
