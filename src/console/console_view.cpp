/*
 * Implements the console front end. Memo lines go to standard output, converted from Windows-1252
 * to UTF-8, and messages go to standard error. On a terminal, the two labels form one status line
 * that is redrawn in place. Memo lines and messages first erase a shown status line, and memo
 * lines redraw it afterwards, so it stays below them. RunConsole builds the run from the converted
 * arguments and turns its outcome into the exit status.
 */
#include "console/console_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <exception>
#include <string_view>

#include "app/run.h"
#include "app/run_export.h"
#include "platform/cp1252.h"
#include "platform/executable.h"

namespace quorlix {

// Status drawing happens only when standard error is a terminal; when it is redirected, the labels
// are stored but never printed.
ConsoleView::ConsoleView() : statusOnTerminal_(::isatty(STDERR_FILENO) == 1) {}

void ConsoleView::AddMemoLine(const std::string& line) {
  ClearStatusLine();
  // A line may hold a whole document: it goes out in pieces, and as a C
  // text, up to a NUL.
  constexpr std::size_t kPiece = 1 << 16;
  const std::string_view text(line.c_str());
  for (std::size_t at = 0; at < text.size(); at += kPiece) std::fputs(AnsiToUtf8(text.substr(at, kPiece)).c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  DrawStatusLine();
}

void ConsoleView::SetLabel1(const std::string& text) {
  label1_ = text;
  DrawStatusLine();
}

void ConsoleView::SetLabel2(const std::string& text) {
  label2_ = text;
  DrawStatusLine();
}

void ConsoleView::ShowMessage(const std::string& text) {
  ClearStatusLine();
  std::fputs((AnsiToUtf8(text) + "\n").c_str(), stderr);
  std::fflush(stderr);
}

void ConsoleView::ClearStatusLine() {
  if (!statusShown_) return;
  std::fputs("\r\x1b[K", stderr);
  statusShown_ = false;
}

void ConsoleView::DrawStatusLine() {
  if (!statusOnTerminal_ || (label1_.empty() && label2_.empty())) return;
  winsize ws{};
  std::size_t width = 80;
  // The width is the terminal's column count minus one, so the line never wraps (120 columns gives
  // 119 bytes); it is 80 when the size is unknown.
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 1) width = ws.ws_col - 1;
  std::string text = label1_;
  if (!label2_.empty()) text += (text.empty() ? "" : " | ") + label2_;
  if (text.size() > width) text.resize(width);
  std::fputs(("\r\x1b[K" + AnsiToUtf8(text)).c_str(), stderr);
  std::fflush(stderr);
  statusShown_ = true;
}

int RunConsole(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(Utf8ToAnsi(argv[i]));
  ConsoleView view;
  Run run(view, ExecutableDir(), args);
  bool uncaught = false;
  try {
    FormCreate(run);
  } catch (const std::exception& e) {
    view.ShowMessage(e.what());
    uncaught = true;
  }
  view.SetLabel1("");
  view.SetLabel2("");
  // With exactly two arguments, no exception and an empty feed name, the argument named no known
  // feed.
  if (args.size() == 2 && run.state.FeedName.empty() && !uncaught)
    view.ShowMessage("Quorlix: unknown feed \"" + args[1] + "\" (Quorlix --help lists the feeds)");
  return ExitStatus(run.state, uncaught);
}

}  // namespace quorlix
