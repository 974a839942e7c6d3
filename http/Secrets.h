#pragma once

struct Credentials;

// Overwrites what the user typed before the memory is given back.
void WipeCredentials(Credentials& credentials);
