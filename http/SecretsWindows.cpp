#include "CredentialsPrompt.h"
#include "Secrets.h"

#include <windows.h>

void WipeBytes(void* bytes, std::size_t size)
{
    // SecureZeroMemory is not optimised away as a store to memory about to be freed would be.
    SecureZeroMemory(bytes, size);
}

void WipeCredentials(Credentials& credentials)
{
    WipeBytes(credentials.user.data(), credentials.user.size());
    WipeBytes(credentials.password.data(), credentials.password.size());
    credentials.user.clear();
    credentials.password.clear();
}
