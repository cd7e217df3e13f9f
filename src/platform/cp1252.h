// Windows-1252, the code page of every text inside the program.
#pragma once

#include <string>
#include <string_view>

namespace quorlix {

// UTF-8 (XML library, file names, terminals) to Windows-1252; a character that
// Windows-1252 cannot hold, or a broken UTF-8 sequence, becomes "?".
std::string Utf8ToAnsi(std::string_view utf8);
// Windows-1252 to UTF-8; the five unassigned bytes 81 8D 8F 90 9D map to the
// C1 controls of the same number, as Windows does.
std::string AnsiToUtf8(std::string_view ansi);

// Letter case by the Windows-1252 table ("é" <-> "É", "œ" <-> "Œ").
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
// Letter case of the ASCII letters only.
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
// Equal without regard to Windows-1252 letter case.
bool SameText(std::string_view a, std::string_view b);

}  // namespace quorlix
