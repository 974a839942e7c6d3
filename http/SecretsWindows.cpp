#include "CredentialsPrompt.h"
#include "Secrets.h"

#include <windows.h>

void WipeCredentials(Credentials& credentials)
{
    // SecureZeroMemory is not optimised away as a store to memory about to be freed would be.
    SecureZeroMemory(credentials.user.data(), credentials.user.size());
    SecureZeroMemory(credentials.password.data(), credentials.password.size());
    credentials.user.clear();
    credentials.password.clear();
}
