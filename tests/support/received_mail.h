// A message the loopback SMTP server received, read back with GMime as a
// mail client would: decoded headers and the body of its single part.
#pragma once

#include <string>

namespace quorlix::test {

struct ReceivedMail {
  std::string subject;  // Windows-1252
  std::string to, cc;
  bool hasBcc = false;  // a Bcc header or blind recipients show in the message
  std::string contentType;
  std::string date, messageId;
  std::string body;  // the decoded bytes, in the declared charset
};

// Bytes that are not a message fail the test and give an empty mail.
ReceivedMail ParseMail(const std::string& bytes);

}  // namespace quorlix::test
