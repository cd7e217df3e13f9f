// Running a command through /bin/sh for a test: the words of a command line
// quoted, and a command's standard output with its exit status.
#pragma once

#include <string>

namespace quorlix::test {

// The text as one shell word, in single quotes.
std::string ShellQuote(const std::string& text);

// Runs the command and returns its exit status (-1 when it did not exit);
// `out` receives its standard output.
int Shell(const std::string& command, std::string& out);

}  // namespace quorlix::test
