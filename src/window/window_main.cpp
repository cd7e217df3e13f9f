#include "window/window_main.h"

#include <QApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/executable.h"
#include "window/main_window.h"

namespace quorlix {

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
