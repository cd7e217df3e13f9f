// A run with a recording front end in a sandbox, its image server fields
// pointing at a loopback FTP server whose root holds www/sardane.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/run.h"
#include "support/ftp_server.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace quorlix::test {

class PhotoRunTest : public ::testing::Test {
 public:
  static constexpr const char* kStore = "c:\\projects\\morvane\\images";

  PhotoRunTest() : run(view, sandbox.ExeDir(), {"Quorlix", "paruvendu"}) {
    run.state.FeedName = "PARUVENDU";
    run.state.FeedNameLower = "paruvendu";
    run.state.PathImages = kStore;
    std::filesystem::create_directories(Local(""));
  }

  // Starts the image server and shows it in the window's fields.
  FtpServer& StartServer(const FtpServer::Options& options = {}) {
    server = std::make_unique<FtpServer>(options);
    std::filesystem::create_directories(server->Home() / "www" / "sardane");
    view.imageServer = {server->Address(), server->User(), server->Password(), "www/sardane"};
    return *server;
  }
  // The image server's folder for a relative path ("AAA/BB").
  std::filesystem::path Remote(const std::string& relative) const {
    return server->Home() / "www" / "sardane" / relative;
  }
  // The photo store's file for a photo name.
  std::filesystem::path Local(const std::string& photoName) const;
  // The run log's lines without their time stamps.
  std::vector<std::string> LogLines() const;

  Sandbox sandbox;
  RecordingView view;
  quorlix::Run run;
  std::unique_ptr<FtpServer> server;
};

}  // namespace quorlix::test
