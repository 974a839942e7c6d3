#pragma once

#include "QueryParams.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CommandRecord
{
    std::string mac;
    std::string path;
    std::string rawQuery;
    std::vector<QueryParam> params;
    bool authorized = false;
    int status = 0;
};

// A JSON string literal; bytes that are not valid UTF-8 are written as \u00XX.
std::string JsonString(std::string_view bytes);

// One JSON object per line:
// {"mac":…,"path":…,"query":…,"params":[[key,value],…],"authorized":…,"status":…}
std::string CommandLogLine(const CommandRecord& record);

// Appends one line per request and flushes it, so a reader sees each line as soon as the
// request has been answered.
class CommandLog
{
public:
    // Truncates the file; throws when it cannot be opened.
    explicit CommandLog(const std::string& path);

    void Write(const CommandRecord& record);

private:
    struct FileCloser
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
};
