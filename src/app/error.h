// The error that ends a run: its message (Windows-1252) is shown to the
// operator once, by the front end, exactly as the system words it.
#pragma once

#include <stdexcept>
#include <string>

namespace quorlix {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quorlix
