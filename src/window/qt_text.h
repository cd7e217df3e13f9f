// The program's texts are Windows-1252; Qt's are Unicode. Every text that
// crosses into or out of a widget goes through these two.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/cp1252.h"

namespace quorlix {

inline QString ToQString(std::string_view ansi) { return QString::fromStdString(AnsiToUtf8(ansi)); }
inline std::string FromQString(const QString& text) { return Utf8ToAnsi(text.toStdString()); }

}  // namespace quorlix
