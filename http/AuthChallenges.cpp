/*
 * Splits authentication header values into schemes with their parameters or token68.
 * ReadAuthChallenges runs one ChallengeReader over each value, all adding to the same result. The
 * reader moves a single position forward and tells a parameter from a new scheme by whether "="
 * follows the name. The first malformed value ends the reading and empties the list, so a caller
 * gets either all challenges or an error.
 */
#include "AuthChallenges.h"

#include <algorithm>

namespace {

// Unlike std::tolower this does not depend on the locale; bytes outside A to Z stay as they are.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// "=" is left out, as it may only pad the end; Token68 takes it separately.
bool IsToken68Char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~+/").find(c) != std::string_view::npos;
}

// Reads one header value from left to right.
class ChallengeReader
{
public:
    // The reader keeps a view and a reference, so both arguments must outlive it.
    ChallengeReader(std::string_view text_, AuthChallenges& into_) : text(text_), into(into_) {}

    // False, with the error set, when the value is malformed.
    bool Read()
    {
        // Starts empty for each value, so a parameter cannot join a scheme from the value before.
        // It points into the vector, where push_back may move the elements, and is therefore set
        // anew after each one.
        AuthChallenge* current = nullptr;
        for (;;) {
            // Empty list items such as ", ," are passed over, and a comma between two parameters
            // is not required: "a=1 b=2" reads as two.
            SkipSpacesAndCommas();
            if (at == text.size()) {
                return true;
            }
            const std::string_view name = Token();
            if (name.empty()) {
                return Fail("unexpected character '" + std::string(1, text[at]) + "'");
            }
            const std::size_t afterName = at;
            SkipSpaces();
            if (at < text.size() && text[at] == '=') {
                if (current == nullptr) {
                    return Fail("parameter " + std::string(name) + " before any scheme");
                }
                if (!ReadParam(name, *current)) {
                    return false;
                }
                continue;
            }
            at = afterName;
            into.challenges.push_back(AuthChallenge{std::string(name), {}, {}});
            current = &into.challenges.back();
            SkipSpaces();
            // In "Digest realm=x" the text after the scheme could begin a token68, but "x" after
            // the "=" rules that out. Nothing is taken, and the next turn of the loop reads realm
            // as a parameter.
            current->token68 = Token68();
        }
    }

private:
    void SkipSpaces()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        }
    }

    void SkipSpacesAndCommas()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == ',')) {
            ++at;
        }
    }

    std::string_view Token()
    {
        const std::size_t start = at;
        while (at < text.size() && IsTokenChar(text[at])) {
            ++at;
        }
        return text.substr(start, at - start);
    }

    // A token68 that stands alone up to the end or a comma; otherwise nothing is taken.
    std::string Token68()
    {
        std::size_t end = at;
        while (end < text.size() && IsToken68Char(text[end])) {
            ++end;
        }
        if (end == at) {
            return {};
        }
        while (end < text.size() && text[end] == '=') {
            ++end;
        }
        std::size_t next = end;
        while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) {
            ++next;
        }
        // From here on, each early return leaves `at` before the text, so that Read can go over it
        // again as parameters.
        if (next < text.size() && text[next] != ',') {
            return {};
        }
        // In "Digest realm=, nonce=x" the piece "realm=" looks like a padded token68, but nonce=
        // after the comma shows it is a parameter, which ReadParam then refuses for lack of a
        // value.
        if (ParamFollows(next)) {
            // "name=, name2=value": a parameter without its value, not a token68.
            return {};
        }
        std::string token(text.substr(at, end - at));
        at = next;
        return token;
    }

    // Whether a parameter ("name =") comes after the commas and spaces from `from`.
    bool ParamFollows(std::size_t from) const
    {
        // Moves only its own copy of the position; `at` stays where it is.
        while (from < text.size() &&
               (text[from] == ' ' || text[from] == '\t' || text[from] == ',')) {
            ++from;
        }
        while (from < text.size() && IsTokenChar(text[from])) {
            ++from;
        }
        while (from < text.size() && (text[from] == ' ' || text[from] == '\t')) {
            ++from;
        }
        return from < text.size() && text[from] == '=';
    }

    // At the "=" after a parameter's name.
    bool ReadParam(std::string_view name, AuthChallenge& challenge)
    {
        ++at;
        SkipSpaces();
        std::string value;
        if (at < text.size() && text[at] == '"') {
            if (!QuotedString(value)) {
                return false;
            }
        } else {
            // An unquoted value ends at the first character that no token may hold: "a/b" gives
            // "a", and Read then fails on the "/". An empty value is accepted only in quotes.
            value = Token();
            if (value.empty()) {
                return Fail("parameter " + std::string(name) + " has no value");
            }
        }
        std::string lowered(name);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerAscii);
        // Checked on the lowered name, so "Realm" and "realm" count as the same parameter.
        if (challenge.Param(lowered)) {
            return Fail("parameter " + lowered + " sent twice");
        }
        challenge.params.emplace_back(std::move(lowered), std::move(value));
        SkipSpaces();
        return true;
    }

    // At the opening quote.
    bool QuotedString(std::string& value)
    {
        for (++at; at < text.size(); ++at) {
            char c = text[at];
            if (c == '"') {
                ++at;
                return true;
            }
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the string. A backslash at the very end leaves the string unclosed.
            if (c == '\\') {
                if (++at == text.size()) {
                    break;
                }
                c = text[at];
            }
            value += c;
        }
        return Fail("a quoted string does not end");
    }

    // Returns false so that callers can report and give up in one statement.
    bool Fail(std::string why)
    {
        into.error = std::move(why);
        return false;
    }

    const std::string_view text;
    AuthChallenges& into;
    // The next character to read; never beyond text.size().
    std::size_t at = 0;
};

} // namespace

// Compares exactly, relying on the reader having stored names in lower case. The returned view
// points into `params` and is valid only while that entry is unchanged.
std::optional<std::string_view> AuthChallenge::Param(std::string_view name) const
{
    for (const auto& [key, value] : params) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

bool AuthChallenge::Is(std::string_view name) const
{
    return SameWordNoCase(scheme, name);
}

bool SameWordNoCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first, because std::equal reads as many characters from `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

AuthChallenges ReadAuthChallenges(const std::vector<std::string>& values)
{
    AuthChallenges read;
    for (const std::string& value : values) {
        std::string_view text = value;
        // A line end left on the value would otherwise be refused as an unexpected character.
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
            text.remove_suffix(1);
        }
        if (!ChallengeReader(text, read).Read()) {
            // Also drops the challenges of earlier values that were read without error.
            read.challenges.clear();
            return read;
        }
    }
    return read;
}
