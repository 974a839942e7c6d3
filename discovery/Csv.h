#pragma once

#include <string>
#include <string_view>
#include <vector>

// One CSV record (RFC 4180): the fields joined by commas and ended by CR LF. A field holding a
// comma, a double quote, CR or LF, or space at either end, is put in double quotes, with every
// double quote inside it doubled; the others stand as they are.
std::string CsvRecord(const std::vector<std::string>& fields);

// One record read from CSV text, with the line it starts on (counting from 1).
struct CsvRow
{
    int line = 0;
    std::vector<std::string> fields;
};

// What ReadCsv found wrong, and on which line.
struct CsvError
{
    int line = 0;
    std::string message;
};

// Reads CSV text (RFC 4180): records ended by CR LF or LF, fields in double quotes where they
// hold separators, quotes or line breaks. Empty lines are skipped. Returns false, with `error`
// set, at a quote that is never closed or a field that goes on after its closing quote.
// Spreadsheets in many locales separate fields with ';', and some files with tabs.
bool ReadCsv(std::string_view text, std::vector<CsvRow>& rows, CsvError& error,
             char separator = ',');
