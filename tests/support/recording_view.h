// A front end that keeps everything the run shows, for the tests to read.
#pragma once

#include <string>
#include <vector>

#include "app/view.h"

namespace quorlix::test {

// Implements View by storing each call's argument in a public field, so tests can read what a run
// displayed without any window.
class RecordingView : public View {
 public:
  // Lines accumulate in call order until ClearMemo empties them.
  void AddMemoLine(const std::string& line) override { memo.push_back(line); }
  void ClearMemo() override { memo.clear(); }
  void SetLabel1(const std::string& text) override { label1 = text; }
  // The label getters return exactly what the setters stored, so a run that appends to a label
  // reads its own text back.
  std::string Label1() const override { return label1; }
  void SetLabel2(const std::string& text) override { label2 = text; }
  std::string Label2() const override { return label2; }
  void SetCaption(const std::string& text) override { caption = text; }
  void SetServerBoxCaption(const std::string& text) override { serverBoxCaption = text; }
  void SetChooserVisible(bool visible) override { chooserVisible = visible; }
  ConnectionFields PortalFields() const override { return portal; }
  void SetPortalFields(const ConnectionFields& f) override { portal = f; }
  ConnectionFields ImageServerFields() const override { return imageServer; }
  void SetImageServerFields(const ConnectionFields& f) override { imageServer = f; }
  // Serves no events; it only counts the calls.
  void ProcessMessages() override { ++messagePumps; }
  // Every message is kept, repeats included, and nothing is displayed.
  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  // True when some memo line contains the text.
  bool MemoHas(const std::string& text) const;

  std::vector<std::string> memo;
  std::vector<std::string> messages;
  std::string label1, label2, caption, serverBoxCaption;
  // Starts true, so a test can see whether the run hid the chooser.
  bool chooserVisible = true;
  ConnectionFields portal, imageServer;
  int messagePumps = 0;
};

}  // namespace quorlix::test
