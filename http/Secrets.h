#pragma once

#include <cstddef>

struct Credentials;

// Overwrites `size` bytes of a secret; the stores are kept even when the memory is about to be
// freed.
void WipeBytes(void* bytes, std::size_t size);

// Overwrites what the user typed before the memory is given back.
void WipeCredentials(Credentials& credentials);
