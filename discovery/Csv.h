#pragma once

#include <string>
#include <vector>

// One CSV record (RFC 4180): the fields joined by commas and ended by CR LF. A field holding a
// comma, a double quote, CR or LF, or space at either end, is put in double quotes, with every
// double quote inside it doubled; the others stand as they are.
std::string CsvRecord(const std::vector<std::string>& fields);
