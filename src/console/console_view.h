// The console front end: memo lines on standard output (UTF-8), message
// boxes on standard error, and, when standard error is a terminal, the two
// progress labels as one line updated in place.
#pragma once

#include <cstdio>

#include "app/view.h"

namespace quorlix {

class ConsoleView : public View {
 public:
  ConsoleView();

  void AddMemoLine(const std::string& line) override;
  void ClearMemo() override {}
  void SetLabel1(const std::string& text) override;
  std::string Label1() const override { return label1_; }
  void SetLabel2(const std::string& text) override;
  std::string Label2() const override { return label2_; }
  void SetCaption(const std::string&) override {}
  void SetServerBoxCaption(const std::string&) override {}
  void SetChooserVisible(bool) override {}
  ConnectionFields PortalFields() const override { return portal_; }
  void SetPortalFields(const ConnectionFields& f) override { portal_ = f; }
  ConnectionFields ImageServerFields() const override { return imageServer_; }
  void SetImageServerFields(const ConnectionFields& f) override { imageServer_ = f; }
  void ProcessMessages() override {}
  void ShowMessage(const std::string& text) override;

 private:
  void ClearStatusLine();
  void DrawStatusLine();

  bool statusOnTerminal_;
  bool statusShown_ = false;
  std::string label1_, label2_;
  ConnectionFields portal_, imageServer_;
};

// Runs the feed named on the command line in the console; returns the exit
// status: 0 finished, 3 finished with a delivery error, 1 uncaught error,
// 2 usage line or unknown feed.
int RunConsole(int argc, char** argv);

}  // namespace quorlix
