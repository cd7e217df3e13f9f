#include "window/window_main.h"

#include <QApplication>
#include <QLibrary>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/executable.h"
#include "window/main_window.h"

namespace quorlix {
namespace {

// Asks the X server named by DISPLAY for a connection through libxcb, the
// library Qt's own X11 platform uses, loaded only for this question.
bool XDisplayAccepts() {
  QLibrary xcb(QStringLiteral("xcb"), 1);
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(xcb.resolve("xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(xcb.resolve("xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(xcb.resolve("xcb_disconnect"));
  if (!connect || !hasError || !disconnect) return false;
  void* connection = connect(nullptr, nullptr);
  const bool ok = connection && hasError(connection) == 0;
  if (connection) disconnect(connection);
  return ok;
}

}  // namespace

bool DisplayReachable() {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  const std::string platform = qpa ? LowerCase(qpa) : "";
  if (!platform.empty() && platform.rfind("xcb", 0) != 0) return true;
  const char* x11 = std::getenv("DISPLAY");
  const std::string display = x11 ? x11 : "";
  if (display.empty()) return platform.empty();  // Wayland: left to Qt
  if (XDisplayAccepts()) return true;
  std::fprintf(stderr, "Quorlix: cannot open the display \"%s\"; running in the console.\n", display.c_str());
  return false;
}

int RunWindow(int argc, char** argv) {
  // The command line as the program sees it, taken before Qt reads its own
  // options out of it: the run counts every argument, as the console does.
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(Utf8ToAnsi(argv[i]));

  QApplication app(argc, argv);
  QApplication::setApplicationName("Quorlix");
  TForm1 form(ExecutableDir(), std::move(args));
  form.show();
  // The run starts once the window is on screen, so that the operator
  // watches the memo fill; the run serves the window's messages meanwhile.
  QTimer::singleShot(0, &form, &TForm1::FormCreate);
  app.exec();
  return form.ExitStatus();
}

}  // namespace quorlix
