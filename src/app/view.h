// What the run logic sees of a front end: the main window's memo, labels,
// captions, connection fields and message queue. The Qt window and the
// console both implement it; the run logic never depends on either.
// Every text is Windows-1252.
#pragma once

#include <string>

namespace quorlix {

// The four edit boxes of one FTP connection: host (may carry ":port"),
// user, password and remote directory.
struct ConnectionFields {
  std::string Server;
  std::string User;
  std::string Password;
  std::string Repert;
};

class View {
 public:
  virtual ~View() = default;

  // The memo (`Memo`): one line per call, in order.
  virtual void AddMemoLine(const std::string& line) = 0;
  virtual void ClearMemo() = 0;

  // The progress labels `Label1` and `Label2`.
  virtual void SetLabel1(const std::string& text) = 0;
  virtual std::string Label1() const = 0;
  virtual void SetLabel2(const std::string& text) = 0;
  virtual std::string Label2() const = 0;

  // The window caption and the caption of the portal box `BoxServer`.
  virtual void SetCaption(const std::string& text) = 0;
  virtual void SetServerBoxCaption(const std::string& text) = 0;
  // `CBExport` and `Button1` visible (the operator may choose a feed).
  virtual void SetChooserVisible(bool visible) = 0;

  // The live connection fields: the portal (`paramServeur`, `paramUser`,
  // `paramPassword`, `paramRepert`) and the image server (`paramServeurSardane`...).
  virtual ConnectionFields PortalFields() const = 0;
  virtual void SetPortalFields(const ConnectionFields& fields) = 0;
  virtual ConnectionFields ImageServerFields() const = 0;
  virtual void SetImageServerFields(const ConnectionFields& fields) = 0;

  // Serves pending messages so the memo, labels and timers stay live.
  virtual void ProcessMessages() = 0;
  // A message box (errors, notices); in the console it goes to standard error.
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace quorlix
