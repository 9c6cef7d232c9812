// trvn, the game program.
#include <chrono>
#include <cstdio>
#include <string>

#include "game/game_entry.h"
#include "port/command_line.h"
#include "port/launcher_handoff.h"
#include "port/outputs/not_saved.h"
#include "port/port.h"
#include "port/registry/game_registry.h"
#include "port/registry/port_features.h"
#include "port/stop_signals.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch/hooks.h"
#include "shared/feature_list.h"

namespace {

// Both registrations run before the list is read; features flagged as launcher toggles are left
// out of the text.
int ListFeatures() {
  velcor::RegisterGame();
  port::RegisterPortFeatures();
  std::vector<recomp::FeatureInfo> list;
  for (recomp::FeatureInfo& f : velcor::FeatureList())
    if (!(f.flags & recomp::kFeatureLauncherToggle)) list.push_back(std::move(f));
  std::fputs(recomp::FeatureListText(list).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  velcor::LoadDebugSwitches();
  bool noArguments = argc <= 1;
  // Once the launcher has started, this process ends with 0; if it cannot be started, the run goes
  // on from here.
  if (noArguments && port::StartLauncher()) return 0;

  port::Port run;
  switch (port::ReadOptions(argc, argv, run.options)) {
    case port::ReadResult::Usage:
      return 2;
    case port::ReadResult::ListFeatures:
      return ListFeatures();
    case port::ReadResult::Run:
      break;
  }

  std::string message;
  if (!run.Init(message)) {
    if (noArguments)
      message += "\n\nStart the game with its launcher (trvn-launcher), which passes it your ROM set.";
    std::fprintf(stderr, "%s: %s\n", "Torvane", message.c_str());
    // A headless run reports on stderr alone, so no box waits for a click.
    if (!run.options.headless) port::ShowErrorBox(message.c_str());
    return 1;
  }
  // The clock starts after Init, so the statistics leave out start-up time.
  auto start = std::chrono::steady_clock::now();
  port::CatchStopSignals();

  int code;
  if (run.options.headless) {
    code = port::RunHeadless(run);
  } else {
    code = port::RunWindowed(run);
  }

  if (run.options.stats) {
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    port::PrintStats(run, seconds);
  }
  run.Finish();
  // A failed rewrite check replaces whatever code the run gave, while unsaved output only turns 0
  // into 1. A present test that failed with 1 becomes 4 if the rewrites fail too, and otherwise
  // stays 1.
  if (run.options.check_rewrites && !velcor::ReportRewrites()) code = 4;
  if (code == 0 && port::SomethingNotSaved()) code = 1;
  return code;
}
