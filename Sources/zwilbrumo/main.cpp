// The zwilbrumo tool: the product's actions for terminal users and AI assistants (`zwilbrumo
// mcp`). Everything it does belongs to the agent kit's driver and the actions; the entry only
// sets the allocator up for large scans, raises its open-files limit, switches the process to
// English, takes back its requests to the application when interrupted, and passes the driver's
// exit code on.

#include <string>
#include <vector>

#include "Interruption.h"
#include "OstraCore/ActionRegistry.h"
#include "OstraCore/AgentCLI.h"
#include "Platform/HeapTuning.h"
#include "Platform/OpenFilesLimit.h"
#include "ZwilCore/Actions/Bridge/PendingCommands.h"
#include "ZwilCore/Actions/ZwilActions.h"
#include "ZwilCore/Engine/ZwilInfo.h"

int main(int argc, char** argv) {
  platform::keepLargeFreedBlocks();
  platform::raiseOpenFilesLimit();
  // Normally replaces the process with a copy of itself marked for English; the marked copy
  // returns here with the marker removed from argc/argv.
  ostra::AgentCLI::useEnglishForAgents(argc, argv);
  zwilbrumo::withdrawOnInterrupt(zwil::PendingCommands::withdrawAll);

  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return zwilbrumo::exitCode(ostra::AgentCLI::main(
      arguments, std::string(zwil::ZwilInfo::serverName), std::string(zwil::ZwilInfo::version),
      std::string(zwil::ZwilActions::instructions), zwil::ZwilActions::registry(),
      [] { return zwilbrumo::interrupted(); }));
}
