// A small tool built like the real one (English first, then the command-line driver) over the
// sample actions, so the kit can be driven end to end over real pipes: by the official MCP client,
// by the command-line tests and by the robustness run.
#include <string>
#include <vector>

#include "OstraCore/AgentCLI.h"
#include "SampleActions.h"

int main(int argc, char** argv) {
  ostra::AgentCLI::useEnglishForAgents(argc, argv);
  std::vector<std::string> words(argv + 1, argv + argc);
  return ostra::AgentCLI::main(words, "sample", "0.1.0", "Sample instructions for agents.",
                               ostra::sampleRegistry(std::vector<std::string>(argv, argv + argc)));
}
