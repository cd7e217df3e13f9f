// The loopback SMTP server of the tests (smtp_server.py, aiosmtpd run with
// /usr/bin/python3): started on a free port of 127.0.0.1 by the constructor,
// stopped by the destructor. It records every message it accepts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorlix::test {

class SmtpServer {
 public:
  struct Options {
    bool requireAuth = false;    // no mail before AUTH
    bool refuseAuth = false;     // every login fails
    bool dropAfterData = false;  // the connection drops instead of answering the end of DATA
  };

  // What the server received for one message.
  struct Message {
    std::string mailFrom;                // envelope sender
    std::vector<std::string> rcptTo;     // envelope recipients, in order
    std::string data;                    // the DATA bytes (dot-stuffing undone)
    std::string authMechanism;           // empty when the client did not log in
    std::string authLogin, authPassword;
  };

  SmtpServer() : SmtpServer(Options{}) {}
  explicit SmtpServer(Options options);
  ~SmtpServer();
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;

  int Port() const { return port_; }
  // The messages accepted so far, in order.
  std::vector<Message> Messages() const;

 private:
  int pid_ = -1;
  int port_ = 0;
  std::filesystem::path records_;
};

}  // namespace quorlix::test
