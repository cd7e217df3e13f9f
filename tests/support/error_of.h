// The message of the error an action raises, for tests that check what a
// failure says.
#pragma once

#include <functional>
#include <string>

#include "app/error.h"

namespace quorlix::test {

// The message of the Error the action raised; "(no error)" when it raised none.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace quorlix::test
