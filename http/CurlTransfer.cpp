#include "CurlTransfer.h"

#include "AuthorizationAnswer.h"
#include "CredentialsPrompt.h"
#include "GetResult.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

namespace {

constexpr char kAgent[] = "RidOruzid";
constexpr long kConnectTimeoutMs = 3000;
// Sending or receiving that moves no byte for this long has failed.
constexpr std::chrono::milliseconds kStallLimit{3000};
// Longest wait for socket activity before the stall limit is looked at again.
constexpr std::chrono::milliseconds kLongestPoll{1000};
// A declared body above this many bytes is refused before any of it is read; an undeclared
// one is refused once it goes over, keeping what came within the cap.
constexpr std::uint32_t kBodyCap = 2000000;
// Redirections followed within one request, and only in plain HTTP.
constexpr long kMostRedirects = 10;
constexpr char kRedirectProtocols[] = "http";

} // namespace

std::unique_ptr<HttpTransfer> MakeHttpTransfer(std::string& body, int blockSize,
                                               std::function<bool()> isCancelled)
{
    return std::make_unique<CurlTransfer>(body, blockSize, std::move(isCancelled));
}

CurlTransfer::CurlTransfer(std::string& body_, int blockSize_, std::function<bool()> isCancelled_)
    : body(body_), blockSize(blockSize_), isCancelled(std::move(isCancelled_))
{}

CurlTransfer::~CurlTransfer()
{
    if (added) {
        curl_multi_remove_handle(multi.get(), easy.get());
    }
}

int CurlTransfer::OpenSession()
{
    easy.reset(curl_easy_init());
    if (!easy) {
        return GetNoSession;
    }
    CURL* e = easy.get();
    // The proxy comes from the environment, which libcurl reads by default.
    const bool set =
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_USERAGENT, kAgent) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMostRedirects) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectProtocols) == CURLE_OK &&
        // A reply that does not begin with a status line reaches OnBody first, which refuses
        // it; without this, libcurl could not tell it from a status line it cannot read.
        curl_easy_setopt(e, CURLOPT_HTTP09_ALLOWED, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L) == CURLE_OK &&
        // The client judges Content-Length itself, negative values included.
        curl_easy_setopt(e, CURLOPT_IGNORE_CONTENT_LENGTH, 1L) == CURLE_OK;
    return set ? GetOk : GetNoSession;
}

int CurlTransfer::SetDeviceAddress(const std::string& host, std::uint32_t port)
{
    url.reset(curl_url());
    if (!url) {
        return GetNoConnection;
    }
    // Whatever the URL's scheme, the device is spoken to in plain HTTP.
    const std::string hostText = host.find(':') == std::string::npos ? host : "[" + host + "]";
    const bool set =
        curl_url_set(url.get(), CURLUPART_SCHEME, "http", 0) == CURLUE_OK &&
        curl_url_set(url.get(), CURLUPART_HOST, hostText.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url.get(), CURLUPART_PORT, std::to_string(port).c_str(), 0) == CURLUE_OK;
    return set ? GetOk : GetNoConnection;
}

int CurlTransfer::OpenRequest(const std::string& pathAndQuery)
{
    const RequestTarget parts = MakeRequestTarget(pathAndQuery);
    target = parts.query ? parts.path + '?' + *parts.query : parts.path;
    // Set part by part, the path and the query would have their escapes turned to lower case;
    // a whole URL keeps them as given.
    char* address = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &address, 0) != CURLUE_OK) {
        return GetNoRequest;
    }
    std::string whole = address;
    curl_free(address);
    if (whole.ends_with('/')) {
        whole.pop_back();
    }
    whole += target;
    if (curl_url_set(url.get(), CURLUPART_URL, whole.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) {
        return GetNoRequest;
    }
    multi.reset(curl_multi_init());
    if (!multi) {
        return GetNoRequest;
    }
    CURL* e = easy.get();
    const bool set = curl_easy_setopt(e, CURLOPT_CURLU, url.get()) == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_HEADERDATA, this) == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_WRITEDATA, this) == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &OnConnected) == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_PREREQDATA, this) == CURLE_OK;
    return set ? GetOk : GetNoRequest;
}

int CurlTransfer::Send()
{
    challenges.clear();
    contentLength.reset();
    statusLineSeen = false;
    headerBlockEnded = false;
    bodyMode = BodyMode::None;
    responseEnded = false;
    abortResult = 0;
    lastCode = CURLE_FAILED_INIT;
    errorBuffer[0] = '\0';
    answerError.clear();
    // Adding the handle again starts the request afresh, with any credentials set since.
    if (added) {
        curl_multi_remove_handle(multi.get(), easy.get());
    }
    added = curl_multi_add_handle(multi.get(), easy.get()) == CURLM_OK;
    if (!added) {
        return GetSendFailed;
    }

    const CURLcode code = Transfer();
    lastCode = code;
    if (abortResult != 0) {
        return abortResult;
    }
    return Outcome(code);
}

CURLcode CurlTransfer::Transfer()
{
    lastProgress = Clock::now();
    for (;;) {
        int active = 0;
        if (curl_multi_perform(multi.get(), &active) != CURLM_OK) {
            return CURLE_SEND_ERROR;
        }
        if (active == 0) {
            break;
        }
        if (isCancelled()) {
            abortResult = GetCancelled;
            return CURLE_ABORTED_BY_CALLBACK;
        }
        const auto idle = Clock::now() - lastProgress;
        if (idle >= kStallLimit) {
            return CURLE_OPERATION_TIMEDOUT;
        }
        const auto wait = std::min(std::chrono::ceil<std::chrono::milliseconds>(kStallLimit - idle),
                                   kLongestPoll);
        if (curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr) !=
            CURLM_OK) {
            return CURLE_RECV_ERROR;
        }
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE) {
            return message->data.result;
        }
    }
    return CURLE_RECV_ERROR;
}

int CurlTransfer::Outcome(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: // a status line whose status cannot be read, or a
                                     // redirection to another protocol
    case CURLE_TOO_MANY_REDIRECTS:
        return GetHttpError;
    default:
        break;
    }
    if (HeaderBlockCutOff(code)) {
        // Judged as if the blank line had come.
        headerBlockEnded = true;
        HeadersEnded();
        if (abortResult != 0) {
            return abortResult;
        }
    }
    switch (bodyMode) {
    case BodyMode::Declared:
        // A body that ends before its declared length is a failed read.
        return declaredFilled == body.size() ? GetOk : GetBodyFailed;
    case BodyMode::Undeclared:
        // An undeclared body ends at its first failed or empty read; what came is the body.
        body.append(scratch.data(), scratchFilled);
        return GetOk;
    case BodyMode::None:
        break;
    }
    return code == CURLE_OK || responseEnded ? GetOk : GetSendFailed;
}

long CurlTransfer::Status() const
{
    long status = 0;
    if (curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) {
        return 0;
    }
    return status;
}

void CurlTransfer::Wake()
{
    curl_multi_wakeup(multi.get());
}

FailureCause CurlTransfer::SendFailure() const
{
    switch (lastCode) {
    case CURLE_OPERATION_TIMEDOUT:
        return {FailureCause::NoAnswer, 0};
    case CURLE_COULDNT_RESOLVE_HOST:
        return {FailureCause::Unreachable, 0};
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_OS_ERRNO, &osError);
        return {osError == ECONNREFUSED ? FailureCause::Refused : FailureCause::Unreachable, 0};
    }
    default:
        return {FailureCause::BadReply, 0};
    }
}

bool CurlTransfer::HeaderBlockCutOff(CURLcode code) const
{
    // A stalled header block is a late response, not a cut-off one.
    return statusLineSeen && !headerBlockEnded && code != CURLE_OPERATION_TIMEDOUT;
}

bool CurlTransfer::UseCredentials(const Credentials& credentials)
{
    CURL* e = easy.get();
    if (Status() == 407) {
        // A proxy's challenge is libcurl's to answer; only the scheme the proxy offered, so
        // that the resend carries the answer at once.
        const unsigned long scheme = LastChallenge().digest ? CURLAUTH_DIGEST : CURLAUTH_BASIC;
        return curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, credentials.user.c_str()) == CURLE_OK &&
               curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, credentials.password.c_str()) ==
                   CURLE_OK &&
               curl_easy_setopt(e, CURLOPT_PROXYAUTH, scheme) == CURLE_OK;
    }
    AuthorizationAnswer answer = AnswerChallenges(challenges, credentials, target);
    if (!answer.error.empty()) {
        answerError = answer.error;
        return false;
    }
    std::string header = "Authorization: ";
    // Reserved, so that no copy of the secret is left behind by a growing string.
    header.reserve(header.size() + answer.value.size());
    header += answer.value;
    SecretHeaders line(curl_slist_append(nullptr, header.c_str()));
    WipeBytes(answer.value.data(), answer.value.size());
    WipeBytes(header.data(), header.size());
    if (!line || curl_easy_setopt(e, CURLOPT_HTTPHEADER, line.get()) != CURLE_OK) {
        return false;
    }
    // The answer it replaces is wiped.
    authorization = std::move(line);
    return true;
}

std::string CurlTransfer::ErrorText() const
{
    return answerError.empty() ? std::string(errorBuffer) : answerError;
}

std::size_t CurlTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self)
{
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::string_view line(data, size * count);
    transfer.lastProgress = Clock::now();
    if (!transfer.statusLineSeen || transfer.headerBlockEnded) {
        // A new response (the first, or after a redirect or an interim one): judge only its
        // own headers.
        transfer.statusLineSeen = true;
        transfer.headerBlockEnded = false;
        transfer.challenges.clear();
        transfer.contentLength.reset();
    } else if (const auto length = HeaderValue(line, "Content-Length")) {
        transfer.contentLength = LeadingNumber(*length);
    } else if (const auto www = HeaderValue(line, "WWW-Authenticate")) {
        transfer.challenges.emplace_back(*www);
    } else if (const auto proxy = HeaderValue(line, "Proxy-Authenticate")) {
        transfer.challenges.emplace_back(*proxy);
    } else if (line == "\r\n" || line == "\n") {
        transfer.headerBlockEnded = true;
        if (!transfer.HeadersEnded()) {
            return 0;
        }
    }
    return line.size();
}

bool CurlTransfer::HeadersEnded()
{
    long status = 0;
    if (curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
        status / 100 == 1 || status / 100 == 3) {
        return true; // interim, or a redirection: followed, or read to its end without a location
    }
    if (status != 200) {
        // The status is all that is needed of this response.
        responseEnded = true;
        return false;
    }
    if (isCancelled()) {
        abortResult = GetCancelled;
        return false;
    }
    // Judged as an unsigned number, so that a negative length is refused too.
    const std::int32_t length = contentLength.value_or(0);
    if (static_cast<std::uint32_t>(length) > kBodyCap) {
        abortResult = GetBodyFailed;
        return false;
    }
    if (length > 0) {
        bodyMode = BodyMode::Declared;
        body.assign(static_cast<std::size_t>(length), '\0');
        declaredFilled = 0;
        return true;
    }
    bodyMode = BodyMode::Undeclared;
    body.clear();
    scratchFilled = 0;
    if (blockSize <= 0) {
        return false; // reads of no bytes: the body ends at once
    }
    scratch.assign(static_cast<std::size_t>(blockSize), '\0');
    return true;
}

std::size_t CurlTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::size_t length = size * count;
    transfer.lastProgress = Clock::now();
    if (!transfer.statusLineSeen) {
        // No status line: this is no HTTP response.
        transfer.abortResult = GetSendFailed;
        return 0;
    }
    if (transfer.bodyMode == BodyMode::None) {
        return length;
    }
    if (transfer.isCancelled()) {
        transfer.abortResult = GetCancelled;
        return 0;
    }
    return transfer.KeepBody(data, length) ? length : 0;
}

bool CurlTransfer::KeepBody(const char* data, std::size_t length)
{
    if (bodyMode == BodyMode::Declared) {
        const std::size_t kept = std::min(length, body.size() - declaredFilled);
        std::copy_n(data, kept, body.begin() + static_cast<std::ptrdiff_t>(declaredFilled));
        declaredFilled += kept;
        return declaredFilled < body.size(); // the declared length read: the body has ended
    }
    const std::size_t room = kBodyCap - (body.size() + scratchFilled);
    const bool overCap = length > room;
    if (overCap) {
        length = room;
    }
    while (length > 0) {
        const std::size_t taken = std::min(length, scratch.size() - scratchFilled);
        std::copy_n(data, taken, scratch.begin() + static_cast<std::ptrdiff_t>(scratchFilled));
        scratchFilled += taken;
        data += taken;
        length -= taken;
        if (scratchFilled == scratch.size()) {
            body.append(scratch.data(), scratchFilled);
            scratchFilled = 0;
        }
    }
    if (overCap) {
        body.append(scratch.data(), scratchFilled);
        scratchFilled = 0;
        abortResult = GetBodyFailed;
        return false;
    }
    return true;
}

int CurlTransfer::OnConnected(void* self, char*, char*, int, int)
{
    // Connecting has its own time-out; the stall limit counts from here.
    static_cast<CurlTransfer*>(self)->lastProgress = Clock::now();
    return CURL_PREREQFUNC_OK;
}
