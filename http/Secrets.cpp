#include "Secrets.h"

#include "CredentialsPrompt.h"

#include <string.h>

void WipeCredentials(Credentials& credentials)
{
    // explicit_bzero is not optimised away as a store to memory about to be freed would be.
    explicit_bzero(credentials.user.data(), credentials.user.size());
    explicit_bzero(credentials.password.data(), credentials.password.size());
    credentials.user.clear();
    credentials.password.clear();
}
