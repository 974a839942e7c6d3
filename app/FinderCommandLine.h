#pragma once

#include <QStringList>
#include <optional>

// The finder's own options are --help and --version; Qt's own (-platform, -style, ...) belong to
// QApplication, which takes them out of the command line.

// Answers --help or --version on standard output without connecting to a display, so that both
// work where there is none. Returns the exit code when the program ends here.
std::optional<int> AnswerHelpOrVersion(int& argc, char** argv);

// Judges what QApplication left of the command line: anything but the program's name is an
// error, reported with the usage on standard error. Returns the exit code when the program
// ends here.
std::optional<int> RejectLeftoverArguments(const QStringList& arguments);
