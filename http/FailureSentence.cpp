/*
 * Puts a failed request into words for the user: CameraOfUrl cuts the URL down to host and port,
 * and FailureSentence builds on that according to the cause.
 */
#include "FailureSentence.h"

#include "FailureCause.h"
#include "HttpText.h"

std::string CameraOfUrl(const std::string& url)
{
    const std::optional<UrlParts> parts = SplitUrlText(url);
    if (!parts) {
        // A URL that cannot be split is shown whole.
        return url;
    }
    std::string camera = parts->host;
    // Port 8080 adds ":8080" to the host; port 80 adds nothing.
    if (parts->port != 80) {
        camera += ":" + std::to_string(parts->port);
    }
    return camera;
}

std::string FailureSentence(const std::string& url, const FailureCause& cause)
{
    const std::string camera = "The camera at " + CameraOfUrl(url);
    switch (cause.kind) {
    case FailureCause::Refused:
        return camera + " refused the connection.";
    case FailureCause::NoAnswer:
        return camera + " did not answer in time.";
    case FailureCause::Unreachable:
        return camera + " could not be reached.";
    case FailureCause::NotConnected:
        return camera + " could not be connected to.";
    case FailureCause::CredentialsRefused:
        return camera + " did not accept the user name and password.";
    case FailureCause::HttpStatus:
        return camera + " answered with HTTP status " + std::to_string(cause.httpStatus) + ".";
    case FailureCause::BadReply:
        return camera + " sent a reply that could not be read.";
    case FailureCause::Abandoned:
        return camera + " had not answered when you stopped waiting; it may still apply what "
                        "was sent.";
    // With no default label, a compiler can warn when a new Kind has no case here; Unknown falls
    // out to the empty text.
    case FailureCause::Unknown:
        break;
    }
    return {};
}
