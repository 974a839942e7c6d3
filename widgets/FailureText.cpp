#include "FailureText.h"

#include "DataExchange.h"
#include "FailureCause.h"
#include "HttpText.h"

QString CameraOf(const std::string& url)
{
    const std::optional<UrlParts> parts = SplitUrlText(url);
    if (!parts) {
        return Latin1Text(url);
    }
    QString camera = Latin1Text(parts->host);
    if (parts->port != 80) {
        camera += QStringLiteral(":%1").arg(parts->port);
    }
    return camera;
}

QString FailureLine(const std::string& url, const FailureCause& cause)
{
    const QString camera = CameraOf(url);
    switch (cause.kind) {
    case FailureCause::Refused:
        return QStringLiteral("The camera at %1 refused the connection.").arg(camera);
    case FailureCause::NoAnswer:
        return QStringLiteral("The camera at %1 did not answer in time.").arg(camera);
    case FailureCause::Unreachable:
        return QStringLiteral("The camera at %1 could not be reached.").arg(camera);
    case FailureCause::CredentialsRefused:
        return QStringLiteral("The camera at %1 did not accept the user name and password.")
            .arg(camera);
    case FailureCause::HttpStatus:
        return QStringLiteral("The camera at %1 answered with HTTP status %2.")
            .arg(camera)
            .arg(cause.httpStatus);
    case FailureCause::BadReply:
        return QStringLiteral("The camera at %1 sent a reply that could not be read.").arg(camera);
    case FailureCause::Unknown:
        break;
    }
    return {};
}
