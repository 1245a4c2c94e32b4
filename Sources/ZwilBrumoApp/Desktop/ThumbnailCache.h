#pragma once
// The desktop's shared thumbnail cache (freedesktop: $XDG_CACHE_HOME/thumbnails, else
// ~/.cache/thumbnails): a picture there stands for a file only while its Thumb::URI names the file
// and its Thumb::MTime equals the file's modification time in whole seconds. Thread-safe (plain
// file reads and QImage, no GUI objects).

#include <cstdint>
#include <optional>
#include <string>

#include <QImage>

namespace zwil::ThumbnailCache {

// The cached picture of the file at `path` (keyed by its fileUri) whose
// modification time is `mtimeSeconds`, from the first size folder that holds a valid one, largest
// first; nothing when none is valid.
std::optional<QImage> lookup(const std::string& path, int64_t mtimeSeconds);

}  // namespace zwil::ThumbnailCache
