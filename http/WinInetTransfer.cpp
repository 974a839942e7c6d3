#include "WinInetTransfer.h"

#include "AuthorizationAnswer.h"
#include "CredentialsPrompt.h"
#include "GetResult.h"
#include "Secrets.h"

#include <algorithm>
#include <optional>

namespace {

constexpr char kAgent[] = "RidOruzid";
// Connecting, sending and each receive.
constexpr DWORD kTimeoutMs = 3000;
// A declared body above this many bytes is refused before any of it is read; an undeclared
// one is refused once it goes over, keeping what came within the cap.
constexpr std::uint32_t kBodyCap = 2000000;
// The read block of a declared body.
constexpr DWORD kDeclaredBlock = 1024;
// WinINet answers nothing from its cache, stores nothing, keeps no cookies and shows no window
// of its own: the credentials prompt is the caller's. Nor does it authenticate by itself: it
// would keep the credentials by host and offer them to whatever camera answers at that address
// next, while they belong to one camera; each request carries only the ones given to it.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES |
                                INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTH;

std::optional<std::string> HeaderText(HINTERNET handle, DWORD query, DWORD& index)
{
    std::string text(256, '\0');
    for (;;) {
        DWORD size = static_cast<DWORD>(text.size());
        DWORD at = index;
        if (HttpQueryInfoA(handle, query, text.data(), &size, &at)) {
            text.resize(size);
            index = at;
            return text;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return std::nullopt;
        }
        text.resize(size);
    }
}

// Reads what has arrived, up to `size` bytes, waiting only until something has (or the body
// ended: `got` 0). A device that sends a byte now and then is read as it sends, so the cancel
// flag is asked between its bytes rather than once a whole block has come.
bool ReadArrived(HINTERNET handle, char* buffer, DWORD size, DWORD& got)
{
    got = 0;
    DWORD available = 0;
    if (!InternetQueryDataAvailable(handle, &available, 0, 0)) {
        return false;
    }
    return available == 0 || InternetReadFile(handle, buffer, std::min(size, available), &got);
}

// Guards the challenged request; taken before a transfer's requestLock, never after it.
std::mutex challengedLock;
ChallengedRequest challenged;

// Called with challengedLock held.
void ForgetChallenged(HINTERNET request)
{
    if (challenged.request == request) {
        challenged = {};
    }
}

} // namespace

void UseChallengedRequest(const std::function<void(const ChallengedRequest&)>& use)
{
    const std::lock_guard lock(challengedLock);
    use(challenged);
}

std::unique_ptr<HttpTransfer> MakeHttpTransfer(std::string& body, int blockSize,
                                               std::function<bool()> isCancelled)
{
    return std::make_unique<WinInetTransfer>(body, blockSize, std::move(isCancelled));
}

WinInetTransfer::WinInetTransfer(std::string& body_, int blockSize_,
                                 std::function<bool()> isCancelled_)
    : body(body_), blockSize(blockSize_), isCancelled(std::move(isCancelled_))
{}

WinInetTransfer::~WinInetTransfer()
{
    {
        const std::lock_guard challengedGuard(challengedLock);
        const std::lock_guard lock(requestLock);
        ForgetChallenged(request);
        if (request != nullptr) {
            InternetCloseHandle(request);
        }
    }
    if (connection != nullptr) {
        InternetCloseHandle(connection);
    }
    if (session != nullptr) {
        InternetCloseHandle(session);
    }
}

int WinInetTransfer::OpenSession()
{
    // The proxy comes from the system's settings.
    session = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (session == nullptr) {
        lastError = GetLastError();
        return GetNoSession;
    }
    DWORD timeout = kTimeoutMs;
    const bool set =
        InternetSetOptionA(session, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout) &&
        InternetSetOptionA(session, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout) &&
        InternetSetOptionA(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    return set ? GetOk : GetNoSession;
}

int WinInetTransfer::SetDeviceAddress(const std::string& host, std::uint32_t port)
{
    if (port > 0xffff) {
        return GetNoConnection;
    }
    connection = InternetConnectA(session, host.c_str(), static_cast<INTERNET_PORT>(port), nullptr,
                                  nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (connection == nullptr) {
        lastError = GetLastError();
        return GetNoConnection;
    }
    return GetOk;
}

int WinInetTransfer::OpenRequest(const std::string& pathAndQuery)
{
    const RequestTarget target = MakeRequestTarget(pathAndQuery);
    object = target.query ? target.path + '?' + *target.query : target.path;
    const HINTERNET opened = OpenRequestHandle();
    if (opened == nullptr) {
        lastError = GetLastError();
        return GetNoRequest;
    }
    const std::lock_guard lock(requestLock);
    request = opened;
    return GetOk;
}

HINTERNET WinInetTransfer::OpenRequestHandle()
{
    const HINTERNET opened = HttpOpenRequestA(connection, "GET", object.c_str(), "HTTP/1.0",
                                              nullptr, nullptr, kRequestFlags, 0);
    if (opened == nullptr) {
        return nullptr;
    }
    // Set on the request too: under Wine, the session's receive time-out did not reach a request
    // that waited for a device that sends nothing.
    DWORD timeout = kTimeoutMs;
    InternetSetOptionA(opened, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(opened, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    return opened;
}

HINTERNET WinInetTransfer::Request()
{
    const std::lock_guard lock(requestLock);
    return request;
}

bool WinInetTransfer::Cancelled()
{
    {
        const std::lock_guard lock(requestLock);
        if (woken) {
            return true;
        }
    }
    return isCancelled();
}

void WinInetTransfer::Wake()
{
    const std::lock_guard challengedGuard(challengedLock);
    const std::lock_guard lock(requestLock);
    woken = true;
    ForgetChallenged(request);
    if (request != nullptr) {
        InternetCloseHandle(request);
        request = nullptr;
    }
}

int WinInetTransfer::Send()
{
    {
        const std::lock_guard challengedGuard(challengedLock);
        ForgetChallenged(Request());
    }
    status = 0;
    challenges.clear();
    lastError = 0;
    answerError.clear();
    const HINTERNET handle = Request();
    if (handle == nullptr || Cancelled()) {
        return GetCancelled;
    }
    if (!HttpSendRequestA(handle, nullptr, 0, nullptr, 0)) {
        lastError = GetLastError();
        return Cancelled() ? GetCancelled : GetSendFailed;
    }
    DWORD code = 0;
    DWORD size = sizeof code;
    if (!HttpQueryInfoA(handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size,
                        nullptr)) {
        return GetOk; // judged as a status that cannot be read
    }
    status = static_cast<long>(code);
    if (status == 401 || status == 407) {
        const DWORD query =
            status == 401 ? HTTP_QUERY_WWW_AUTHENTICATE : HTTP_QUERY_PROXY_AUTHENTICATE;
        DWORD index = 0;
        while (const std::optional<std::string> value = HeaderText(handle, query, index)) {
            challenges.push_back(*value);
        }
        const std::lock_guard challengedGuard(challengedLock);
        const std::lock_guard lock(requestLock);
        // Not once Wake has closed it.
        if (request == handle) {
            challenged = {handle, status == 407};
        }
    }
    if (status != 200) {
        // The status is all that is needed of this response.
        SkipBody(handle);
        return GetOk;
    }
    return ReadBody(handle);
}

int WinInetTransfer::ReadBody(HINTERNET handle)
{
    DWORD index = 0;
    const std::optional<std::string> lengthText =
        HeaderText(handle, HTTP_QUERY_CONTENT_LENGTH, index);
    // Judged as an unsigned number, so that a negative length is refused too.
    const std::int32_t length = lengthText ? LeadingNumber(*lengthText) : 0;
    if (static_cast<std::uint32_t>(length) > kBodyCap) {
        return GetBodyFailed;
    }
    if (length > 0) {
        body.assign(static_cast<std::size_t>(length), '\0');
        std::size_t filled = 0;
        while (filled < body.size()) {
            if (Cancelled()) {
                return GetCancelled;
            }
            const DWORD wanted = std::min<DWORD>(kDeclaredBlock, body.size() - filled);
            DWORD got = 0;
            if (!ReadArrived(handle, body.data() + filled, wanted, got) || got == 0) {
                // A body that ends before its declared length is a failed read.
                return Cancelled() ? GetCancelled : GetBodyFailed;
            }
            filled += got;
        }
        return GetOk;
    }
    // An undeclared body ends at its first failed or empty read; what came is the body.
    body.clear();
    if (blockSize <= 0) {
        return GetOk;
    }
    std::string block(static_cast<std::size_t>(blockSize), '\0');
    for (;;) {
        if (Cancelled()) {
            return GetCancelled;
        }
        DWORD got = 0;
        if (!ReadArrived(handle, block.data(), static_cast<DWORD>(block.size()), got) || got == 0) {
            return Cancelled() ? GetCancelled : GetOk;
        }
        const std::size_t room = kBodyCap - body.size();
        if (got > room) {
            body.append(block.data(), room);
            return GetBodyFailed;
        }
        body.append(block.data(), got);
    }
}

void WinInetTransfer::SkipBody(HINTERNET handle)
{
    char block[kDeclaredBlock];
    std::size_t skipped = 0;
    DWORD got = 0;
    while (skipped < kBodyCap && !Cancelled() && ReadArrived(handle, block, sizeof block, got) &&
           got > 0) {
        skipped += got;
    }
}

FailureCause WinInetTransfer::SendFailure() const
{
    switch (lastError) {
    case ERROR_INTERNET_TIMEOUT:
        return {FailureCause::NoAnswer, 0};
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
        return {FailureCause::Unreachable, 0};
    // WinINet does not tell a refused connection from an unreachable device.
    case ERROR_INTERNET_CANNOT_CONNECT:
        return {FailureCause::NotConnected, 0};
    default:
        return {FailureCause::BadReply, 0};
    }
}

bool WinInetTransfer::UseCredentials(const Credentials& credentials)
{
    // Our own answer: WinINet's would keep the credentials by host.
    AuthorizationAnswer answer = AnswerChallenges(challenges, credentials, object);
    if (!answer.error.empty()) {
        answerError = answer.error;
        return false;
    }
    std::string header = status == 407 ? "Proxy-Authorization: " : "Authorization: ";
    // Reserved, so that no copy of the secret is left behind by a growing string.
    header.reserve(header.size() + answer.value.size() + 2);
    header += answer.value;
    header += "\r\n";
    const bool added = ResendWith(header);
    WipeBytes(answer.value.data(), answer.value.size());
    WipeBytes(header.data(), header.size());
    return added;
}

bool WinInetTransfer::ResendWith(const std::string& header)
{
    // Sent again on a new request: under Wine, a request sent again whose connection broke
    // before any reply kept the status of its previous reply.
    const HINTERNET handle = OpenRequestHandle();
    if (handle == nullptr) {
        lastError = GetLastError();
        return false;
    }
    {
        const std::lock_guard challengedGuard(challengedLock);
        const std::lock_guard lock(requestLock);
        ForgetChallenged(request);
        if (request == nullptr) {
            // Woken meanwhile.
            InternetCloseHandle(handle);
            return false;
        }
        InternetCloseHandle(request);
        request = handle;
    }
    if (!HttpAddRequestHeadersA(handle, header.c_str(), static_cast<DWORD>(header.size()),
                                HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE)) {
        lastError = GetLastError();
        return false;
    }
    return true;
}

std::string WinInetTransfer::ErrorText() const
{
    if (!answerError.empty()) {
        return answerError;
    }
    return lastError == 0 ? std::string() : "WinINet error " + std::to_string(lastError);
}
