/*
 * Converts the camera address and failure sentence into Qt text as Latin-1.
 */
#include "FailureText.h"

#include "DataExchange.h"
#include "FailureSentence.h"

QString CameraOf(const std::string& url)
{
    return Latin1Text(CameraOfUrl(url));
}

QString FailureLine(const std::string& url, const FailureCause& cause)
{
    return Latin1Text(FailureSentence(url, cause));
}
