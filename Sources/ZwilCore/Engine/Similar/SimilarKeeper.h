#pragma once
// Which image of a group of similar images to keep, and the text saying why. The texts are read
// back phrase by phrase by the desktop application, so they are exact to the byte.
// Thread-safe: reads each image's header from disk and keeps no state.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/Keep/KeeperChoice.h"

namespace zwil::Similar {

// Closes the reason of every similar group.
inline constexpr std::string_view kSimilarClosing =
    ". Similar photos are not selected for removal unless you choose them.";

// "N px" below one million pixels, else whole megapixels rounded down: "N MP".
std::string resolutionText(int64_t pixels);

// The keeper of a group of similar images (at least one; throws std::invalid_argument when
// empty). Rules in order, each deciding only where the two differ: in a keep folder, more
// pixels, larger file, created earlier, smaller path. Each image's pixel count is read once.
KeeperChoice pickSimilarKeeper(std::span<const FileEntry> files,
                               const std::vector<std::string>& keepFolders);

}  // namespace zwil::Similar
