#include "app/run.h"

namespace quorlix {

Run::Run(View& v, std::filesystem::path exeDir, std::vector<std::string> args)
    : view(v), ExeDir(std::move(exeDir)), Args(std::move(args)) {
  // The status texts of both FTP clients reach the memo unchanged.
  IdFTP1.SetStatusHandler([this](const std::string& text) { view.AddMemoLine(text); });
  IdFTP2.SetStatusHandler([this](const std::string& text) { view.AddMemoLine(text); });
  // While a transfer blocks, the front end keeps serving its messages.
  IdFTP1.SetIdleHandler([this] { view.ProcessMessages(); });
  IdFTP2.SetIdleHandler([this] { view.ProcessMessages(); });
}

int ExitStatus(const RunState& s, bool uncaughtError) {
  if (s.RunFinished) return s.DeliveryFailed ? 3 : 0;
  if (uncaughtError || !s.FeedName.empty()) return 1;
  return 2;
}

}  // namespace quorlix
