#pragma once

// Why a request to a device failed, as far as the user can act on it.
struct FailureCause
{
    enum Kind
    {
        Unknown,
        Refused,            // nothing listens at the device's port
        NoAnswer,           // no answer within the time-out
        Unreachable,        // no route to the device, or its name is unknown
        NotConnected,       // refused or unreachable, where the system does not tell which
        CredentialsRefused, // the device still asks for credentials
        HttpStatus,         // the device answered with a status other than 200
        BadReply,           // the reply broke off or could not be read
        Abandoned,          // the user stopped waiting before the device answered
    };
    Kind kind = Unknown;
    long httpStatus = 0; // for HttpStatus
};
