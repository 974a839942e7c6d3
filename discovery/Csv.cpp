/*
 * Turns a list of fields into one CSV record, and parses CSV text back into rows in a single
 * forward pass. The reader carries one index and one line counter through two nested loops: the
 * outer one makes a row per record, the inner one takes a field, quoted or bare, and then looks at
 * the character that stopped it to choose between another field and the end of the record.
 */
#include "Csv.h"

namespace {

bool NeedsQuotes(const std::string& field)
{
    // Spreadsheets trim unquoted spaces at either end.
    return field.find_first_of(",\"\r\n") != std::string::npos ||
           (!field.empty() && (field.front() == ' ' || field.back() == ' '));
}

} // namespace

std::string CsvRecord(const std::vector<std::string>& fields)
{
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            record += ',';
        }
        const std::string& field = fields[i];
        if (!NeedsQuotes(field)) {
            record += field;
            continue;
        }
        record += '"';
        for (const char c : field) {
            if (c == '"') {
                record += '"';
            }
            record += c;
        }
        record += '"';
    }
    return record + "\r\n";
}

bool ReadCsv(std::string_view text, std::vector<CsvRow>& rows, CsvError& error, char separator)
{
    rows.clear();
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CsvRow row{line, {}};
        std::string field;
        bool recordEnded = false;
        while (!recordEnded) {
            field.clear();
            if (i < text.size() && text[i] == '"') {
                // An unclosed quote swallows the rest of the text, so the error names the line
                // where the quote opened.
                const int opened = line;
                ++i;
                for (;;) {
                    if (i == text.size()) {
                        error = {opened, "a quoted field is never closed"};
                        return false;
                    }
                    const char c = text[i++];
                    if (c == '"') {
                        // Two quotes in a row stand for one and reading goes on; a single one
                        // closes the field.
                        if (i < text.size() && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    // Line breaks inside quotes are data, yet they count, so that later rows keep
                    // their true line numbers.
                    line += c == '\n';
                    field += c;
                }
                if (i < text.size() && text[i] != separator && text[i] != '\r' && text[i] != '\n') {
                    error = {line, "text after a closing quote"};
                    return false;
                }
            } else {
                while (i < text.size() && text[i] != separator && text[i] != '\r' &&
                       text[i] != '\n') {
                    field += text[i++];
                }
            }
            row.fields.push_back(field);
            // A separator promises one more field, so "a," at the end of the text gives two
            // fields, the second empty.
            if (i < text.size() && text[i] == separator) {
                ++i;
                continue;
            }
            if (i < text.size() && text[i] == '\r') {
                ++i;
            }
            if (i < text.size() && text[i] == '\n') {
                ++i;
            }
            ++line;
            recordEnded = true;
        }
        if (!(row.fields.size() == 1 && row.fields.front().empty())) {
            rows.push_back(std::move(row));
        }
    }
    return true;
}
