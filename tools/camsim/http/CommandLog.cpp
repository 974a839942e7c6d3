/*
 * Turns each request record into one line of JSON and writes it to the log file. CommandLogLine
 * builds the object and passes its texts through JsonString, which escapes control characters, so
 * a newline inside a value cannot split a record over two lines. CommandLog owns the open file and
 * closes it when destroyed.
 */
#include "CommandLog.h"

#include <cstdio>
#include <stdexcept>

namespace {

// Length of the valid UTF-8 sequence that starts at text[i], or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned int minimum = 0;
    unsigned int code = 0;
    // 0xc0 and 0xc1 could only start overlong two-byte forms, and leads above 0xf4 only codes past
    // 0x10ffff.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        minimum = 0x80;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        minimum = 0x800;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        minimum = 0x10000;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: c3 a9 starts as 0x03 and becomes 0xe9.
        code = (code << 6) | (byte(i + k) & 0x3fu);
    }
    // Rejects overlong forms, surrogates and codes past the Unicode range: e0 80 80 gives 0, below
    // 0x800, and ed a0 80 gives 0xd800.
    if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
        return 0;
    }
    return length;
}

} // namespace

std::string JsonString(std::string_view bytes)
{
    std::string json = "\"";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\') {
            json.push_back('\\');
            json.push_back(static_cast<char>(c));
        } else if (c >= 0x20 && c < 0x7f) {
            json.push_back(static_cast<char>(c));
        } else if (const std::size_t length = c >= 0x80 ? Utf8SequenceLength(bytes, i) : 0;
                   length > 0) {
            json.append(bytes.substr(i, length));
            // The loop's own ++i steps over the last byte of the sequence.
            i += length - 1;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned int>(c));
            json += escaped;
        }
    }
    json.push_back('"');
    return json;
}

std::string CommandLogLine(const CommandRecord& record)
{
    std::string line = "{\"mac\":" + JsonString(record.mac) +
                       ",\"path\":" + JsonString(record.path) +
                       ",\"query\":" + JsonString(record.rawQuery) + ",\"params\":[";
    for (std::size_t i = 0; i < record.params.size(); ++i) {
        if (i > 0) {
            line.push_back(',');
        }
        line +=
            "[" + JsonString(record.params[i].key) + "," + JsonString(record.params[i].value) + "]";
    }
    line += "],\"authorized\":" + std::string(record.authorized ? "true" : "false") +
            ",\"status\":" + std::to_string(record.status) + "}";
    return line;
}

CommandLog::CommandLog(const std::string& path) : file_(std::fopen(path.c_str(), "w"))
{
    // With a null pointer the unique_ptr does not call its deleter, so fclose is not reached.
    if (!file_) {
        throw std::runtime_error("cannot open the command log " + path);
    }
}

void CommandLog::Write(const CommandRecord& record)
{
    const std::string line = CommandLogLine(record) + "\n";
    std::fwrite(line.data(), 1, line.size(), file_.get());
    std::fflush(file_.get());
}
