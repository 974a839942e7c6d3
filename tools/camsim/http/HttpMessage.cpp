/*
 * Reads and writes the HTTP text. FindHeadEnd tells whether the whole head has come in and where
 * it stops; ParseRequestHead takes a head line by line through NextLine and gives a RequestHead or
 * a ready 400 reply; SerializeReply turns a reply into the text to send. Of the headers, only
 * Authorization is kept. The helpers work on views into the caller's text, while RequestHead holds
 * its own copies.
 */
#include "HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace {

std::string_view ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Error";
    }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // tolower needs a value in the unsigned char range; a negative char would be undefined
    // behaviour.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Visible ASCII only: a target with spaces, controls or 8-bit bytes is not one a client
// that encodes its query would send.
bool IsPlainTarget(std::string_view target)
{
    // Bytes from 0x80 up fail either way: as signed char they are below the space, as unsigned
    // they are above 0x7f.
    return !target.empty() && target.front() == '/' &&
           std::ranges::all_of(target, [](char c) { return c > ' ' && c < 0x7f; });
}

// Splits off the next line, without its "\n" and an optional "\r" before it.
std::string_view NextLine(std::string_view& rest)
{
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // Without a newline the whole text is the last line and rest becomes empty, so further calls
    // give empty lines.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

HttpReply BadRequest(std::string why)
{
    return TextReply(400, std::move(why));
}

} // namespace

std::optional<std::size_t> FindHeadEnd(std::string_view received)
{
    const std::size_t crlf = received.find("\r\n\r\n");
    const std::size_t lf = received.find("\n\n");
    if (crlf == std::string_view::npos && lf == std::string_view::npos) {
        return std::nullopt;
    }
    // The earlier blank line wins, since the other pair may belong to the body.
    if (crlf != std::string_view::npos && (lf == std::string_view::npos || crlf < lf)) {
        return crlf + 4;
    }
    return lf + 2;
}

std::variant<RequestHead, HttpReply> ParseRequestHead(std::string_view head)
{
    std::string_view rest = head;
    const std::string_view requestLine = NextLine(rest);

    const std::size_t firstSpace = requestLine.find(' ');
    // With no first space, npos + 1 wraps to 0 and this search finds nothing either.
    const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos ||
        requestLine.find(' ', secondSpace + 1) != std::string_view::npos) {
        return BadRequest("malformed request line\n");
    }
    RequestHead request;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::string_view version = requestLine.substr(secondSpace + 1);
    // Eight characters means exactly one after the prefix, as in HTTP/1.0 or HTTP/1.1.
    if (request.method.empty() || !version.starts_with("HTTP/1.") || version.size() != 8 ||
        !IsPlainTarget(request.target)) {
        return BadRequest("malformed request line\n");
    }
    const std::size_t question = request.target.find('?');
    // With no question mark substr takes the whole target, and rawQuery stays empty just as it
    // does for "/a?".
    request.path = request.target.substr(0, question);
    if (question != std::string::npos) {
        request.rawQuery = request.target.substr(question + 1);
    }

    for (std::string_view line = NextLine(rest); !line.empty(); line = NextLine(rest)) {
        const std::size_t colon = line.find(':');
        // A line starting with a space or tab would continue the header before it; such folding is
        // refused.
        if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' ||
            line.front() == '\t') {
            return BadRequest("malformed header line\n");
        }
        if (EqualsIgnoringCase(line.substr(0, colon), "Authorization")) {
            // A repeated header overwrites the earlier one.
            request.authorization = std::string(TrimSpaces(line.substr(colon + 1)));
        }
    }
    return request;
}

HttpReply TextReply(int status, std::string body)
{
    return HttpReply{status, std::move(body), {}};
}

std::string SerializeReply(const HttpReply& reply)
{
    std::string text = "HTTP/1.0 " + std::to_string(reply.status) + " ";
    text += ReasonPhrase(reply.status);
    text += "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reply.body.size()) +
            "\r\nConnection: close\r\n";
    // Extra headers must go in before the empty line, which ends the head.
    for (const auto& [name, value] : reply.headers) {
        text += name + ": " + value + "\r\n";
    }
    text += "\r\n";
    text += reply.body;
    return text;
}
