#pragma once

#include <string>

// The caption of message boxes that name none: the program's file name without extension.
std::wstring ApplicationName();
