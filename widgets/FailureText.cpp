#include "FailureText.h"

#include "DataExchange.h"
#include "FailureSentence.h"

QString FailureLine(const std::string& url, const FailureCause& cause)
{
    return Latin1Text(FailureSentence(url, cause));
}
