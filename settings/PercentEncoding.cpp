#include "PercentEncoding.h"

#include <climits>
#include <curl/curl.h>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

struct CurlFree
{
    void operator()(char* text) const { curl_free(text); }
};

} // namespace

std::string PercentEncode(std::string_view value)
{
    // libcurl would take a length of 0 as "up to the terminating zero".
    if (value.empty()) {
        return {};
    }
    if (value.size() > INT_MAX) {
        throw std::length_error("value too long to encode");
    }
    // Needs no handle and no global set-up.
    const std::unique_ptr<char, CurlFree> encoded(
        curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size())));
    if (!encoded) {
        throw std::bad_alloc();
    }
    return encoded.get();
}
