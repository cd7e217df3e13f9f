// The main window `TForm1`: the Qt face of the run. It owns the run context
// and shows what the run logic writes through the View interface: the memo,
// the progress labels, the captions and the live connection fields. The
// controls keep their designer names as object names.
#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/view.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace quorlix {

class TForm1 : public QWidget, public View {
  Q_OBJECT

 public:
  // args is the command line in Windows-1252, args[0] the program.
  TForm1(std::filesystem::path exeDir, std::vector<std::string> args, QWidget* parent = nullptr);
  ~TForm1() override;

  Run& run() { return run_; }

  // Window creation: shows the system's date and time formats, then sets the
  // process formats and runs the feed named by the single argument, or shows
  // the usage line.
  void FormCreate();
  // "Démarrer": runs the feed chosen or typed in `CBExport`; an empty choice,
  // or a press while a run is working, does nothing.
  void Button1Click();
  // "Version": the version block in the memo.
  void Button2Click();
  // One tick of `Timer1`: counts once the run has finished, asks the window
  // to close from the thirtieth counted tick on, serves pending messages.
  void Timer1Timer();

  // The exit status of the process once the window has closed, as the
  // console reports it: 0 finished, 3 finished with a delivery error,
  // 1 ended on an error, 2 nothing was run.
  int ExitStatus() const;

  // View.
  void AddMemoLine(const std::string& line) override;
  void ClearMemo() override;
  void SetLabel1(const std::string& text) override;
  std::string Label1() const override { return label1_; }
  void SetLabel2(const std::string& text) override;
  std::string Label2() const override { return label2_; }
  void SetCaption(const std::string& text) override;
  void SetServerBoxCaption(const std::string& text) override;
  void SetChooserVisible(bool visible) override;
  ConnectionFields PortalFields() const override;
  void SetPortalFields(const ConnectionFields& fields) override;
  ConnectionFields ImageServerFields() const override;
  void SetImageServerFields(const ConnectionFields& fields) override;
  void ProcessMessages() override;
  void ShowMessage(const std::string& text) override;

 private:
  struct FieldEdits {
    QLineEdit* server;
    QLineEdit* user;
    QLineEdit* password;
    QLineEdit* repert;
    ConnectionFields Read() const;
    void Write(const ConnectionFields& fields) const;
  };

  void BuildControls();
  FieldEdits BuildFields(QGroupBox* box, const char* suffix, const ConnectionFields& initial);
  // Runs one step of the run logic; an error it does not catch itself ends
  // the step and is shown in a message box, and the window stays open.
  void Guarded(const std::function<void()>& step);
  // A message box that does not hold the run up: it stays on screen until
  // the operator dismisses it, while the run and the timer go on.
  void ShowBox(bool error, const std::string& text);
  // Moves the memo lines added since the last flush into the memo.
  void FlushMemo();

  QGroupBox* BoxMemo_ = nullptr;
  QPlainTextEdit* Memo_ = nullptr;
  QComboBox* CBExport_ = nullptr;
  QPushButton* Button1_ = nullptr;
  QPushButton* Button2_ = nullptr;
  QGroupBox* BoxServer_ = nullptr;
  QGroupBox* GroupBox1_ = nullptr;
  FieldEdits portal_{};
  FieldEdits imageServer_{};
  QLabel* Label1_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* LbDateFormat_ = nullptr;
  QLabel* LbTimeFormat_ = nullptr;
  QTimer* Timer1_ = nullptr;

  std::string label1_, label2_;
  // Memo lines wait here until the window is next served: one append of many
  // lines costs what one line does, and nobody sees them earlier anyway.
  QStringList pendingMemo_;
  bool flushPosted_ = false;
  QElapsedTimer lastServed_;
  bool working_ = false;  // a step of the run logic is on the stack
  bool failed_ = false;   // an uncaught error ended the run
  bool gone_ = false;     // the window is being destroyed: nothing more is served
  Run run_;
};

}  // namespace quorlix
