#include "Secrets.h"

#include "CredentialsPrompt.h"

#include <string.h>

void WipeBytes(void* bytes, std::size_t size)
{
    // explicit_bzero is not optimised away as a store to memory about to be freed would be.
    explicit_bzero(bytes, size);
}

void WipeCredentials(Credentials& credentials)
{
    WipeBytes(credentials.user.data(), credentials.user.size());
    WipeBytes(credentials.password.data(), credentials.password.size());
    credentials.user.clear();
    credentials.password.clear();
}
