#include "ZwilCore/Engine/SimilarStage.h"

#include "ZwilCore/Engine/DupGroup.h"

namespace zwil::DuplicateFinder {

// Stand-in until similar images are grouped: no similar groups.
std::vector<DupGroup> similarStage(const std::vector<FileEntry>&, const std::vector<DupGroup>&,
                                   const std::vector<std::string>&, int, const Progress&,
                                   const Cancelled&) {
  return {};
}

}  // namespace zwil::DuplicateFinder
