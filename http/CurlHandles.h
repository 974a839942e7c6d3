#pragma once

#include "Secrets.h"

#include <cstring>
#include <curl/curl.h>
#include <memory>

// One owner per libcurl handle, so that every handle a request opens is closed when the
// request ends, on every path.

struct EasyCleanup
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct UrlCleanup
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
// A header list that carries a secret: each line is wiped before the list is freed.
struct SecretHeadersCleanup
{
    void operator()(curl_slist* list) const
    {
        for (curl_slist* line = list; line != nullptr; line = line->next) {
            WipeBytes(line->data, std::strlen(line->data));
        }
        curl_slist_free_all(list);
    }
};

using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;
using UrlHandle = std::unique_ptr<CURLU, UrlCleanup>;
using SecretHeaders = std::unique_ptr<curl_slist, SecretHeadersCleanup>;
