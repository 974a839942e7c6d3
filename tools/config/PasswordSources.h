#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

// Where a password comes from, one file per system.

constexpr const char* kPasswordVariable = "OMBRIN_PASSWORD";
// The longest password taken; the rest of a longer line is cut off.
constexpr std::size_t kPasswordLimit = 1024;
using PasswordBytes = std::array<char, kPasswordLimit>;

// The text of the first `size` bytes of `bytes` up to the first line end, and `bytes` wiped.
std::string FirstLine(PasswordBytes& bytes, std::size_t size);

// The first line of the file at `path`.
std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& problem);
// Asked on the terminal (the console) without echo, so that standard input and output stay the
// caller's.
std::optional<std::string> AskOnTerminal(const std::string& user, std::string& problem);
// Takes the variable out of the environment, so that nothing this process starts gets it.
void RemovePasswordVariable();
