// Two movers on one photo library at once, as a user with the application and the tool meets
// them: the application's delete_photo_duplicates (its local action, the user's confirmation
// answered yes) keeping Originals/pNNNN.jpg, and the real `zwilbrumo trash_duplicates` from
// another data folder keeping Imports/pNNNN (1).jpg (found with --keep_in Imports), each started
// after its own random delay. Counts the pairs left without a copy in the library, which must be
// none. Every round has a fresh home, Trash and data folders under /tmp.
//
// usage: movers_race ZWILBRUMO [ROUNDS=10] [PAIRS=1500] [SPREAD_MS=100]

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "OstraCore/AgentAction.h"
#include "OstraCore/Arguments.h"
#include "Platform/PhotoGrant.h"
#include "ZwilCore/Actions/Photos/PhotoActions.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/ScanID.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace fs = std::filesystem;
using namespace zwil;

namespace {

struct Child {
  pid_t pid = -1;
  int out = -1;  // its standard output
};

// Starts the tool with `args` after `delay`, its data folder `data`.
Child startTool(const std::string& tool, const std::vector<std::string>& args, const fs::path& data,
                std::chrono::milliseconds delay) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) std::exit(2);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::this_thread::sleep_for(delay);
    ::dup2(pipeFds[1], 1);
    ::close(pipeFds[0]);
    ::setenv("ZWILBRUMO_HOME", data.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  return {pid, pipeFds[0]};
}

// The child's output and whether it exited 0.
std::pair<std::string, bool> finish(const Child& child) {
  std::string text;
  char buffer[65536];
  ssize_t n = 0;
  while ((n = ::read(child.out, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(child.out);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  return {text, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: movers_race ZWILBRUMO [ROUNDS=10] [PAIRS=1500] [SPREAD_MS=100]\n");
    return 2;
  }
  const std::string tool = fs::absolute(argv[1]).string();
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
  const int pairs = argc > 3 ? std::atoi(argv[3]) : 1500;
  const int spread = argc > 4 ? std::atoi(argv[4]) : 100;
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay(0, spread);
  int lostInAll = 0;
  for (int round = 1; round <= rounds; ++round) {
    char pattern[] = "/tmp/zwil-race-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    const fs::path home = root / "home";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home / ".local/state").c_str(), 1);
    ::unsetenv("ZWILBRUMO_PHOTOS_LIBRARY");
    const fs::path library = home / "Pictures";
    const fs::path photoData = root / "app-data";
    const fs::path toolData = root / "tool-data";
    std::vector<fs::path> originals, imports;
    for (int i = 0; i < pairs; ++i) {
      char n[16];
      std::snprintf(n, sizeof n, "%04d", i);
      originals.push_back(library / "Originals" / ("p" + std::string(n) + ".jpg"));
      imports.push_back(library / "Imports" / ("p" + std::string(n) + " (1).jpg"));
      for (const fs::path& p : {originals.back(), imports.back()}) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "the picture of photo " << n << "\n";
      }
    }
    platform::writePhotoGrant(platform::PhotoAccess::authorized);

    // The photo scan the application would have saved: one identical pair per group.
    std::map<std::string, PhotoAsset> assets;
    for (PhotoAsset& a : PhotoLibrary::fetch(photoData, std::nullopt, std::nullopt))
      assets[a.filename] = std::move(a);
    PhotoScanResult scan;
    scan.id = "photos-" + DuplicateFinder::newID();
    scan.created = now();
    scan.scope = "all photos";
    scan.scanned = static_cast<int64_t>(assets.size());
    scan.rules = PhotoScanResult::currentRules;
    for (int i = 0; i < pairs; ++i) {
      const auto at = static_cast<std::size_t>(i);
      scan.groups.push_back({i + 1,
                             DupGroup::Kind::exact,
                             assets.at(originals[at].filename().string()),
                             {assets.at(imports[at].filename().string())}});
    }
    const ZwilStore photoStore(photoData);
    photoStore.savePhotos(scan);
    // The tool's own scan, from its own data folder, keeping the copies in Imports.
    const auto [found, foundOk] =
        finish(startTool(tool,
                         {"find_duplicates", "--folders", library.string(), "--keep_in",
                          (library / "Imports").string()},
                         toolData, std::chrono::milliseconds(0)));
    if (!foundOk) {
      std::fprintf(stderr, "find_duplicates failed: %s\n", found.c_str());
      return 1;
    }

    const auto toolDelay = std::chrono::milliseconds(delay(random));
    const auto photoDelay = std::chrono::milliseconds(delay(random));
    const Child cleanup =
        startTool(tool, {"trash_duplicates", "--scan_id", "latest"}, toolData, toolDelay);
    std::this_thread::sleep_for(photoDelay);
    PhotoLibrary::PhotoQuestions questions;
    questions.deletion = [](const std::vector<std::string>&) { return true; };
    std::string photoReply;
    try {
      photoReply =
          PhotoActions::deleteLocal(ostra::Arguments{{{"scan_id", ostra::JSONValue(scan.id)}}},
                                    questions, photoStore)
              .text;
    } catch (const std::exception& e) {
      photoReply = std::string("error: ") + e.what();
    }
    const auto [cleaned, cleanedOk] = finish(cleanup);

    int lost = 0;
    for (std::size_t i = 0; i < originals.size(); ++i)
      if (!fs::exists(originals[i]) && !fs::exists(imports[i])) ++lost;
    lostInAll += lost;
    // The photo reply's figures: groups skipped, photos left in place; the tool's lines after its
    // first (a file or group left alone each).
    std::size_t skippedGroups = 0;
    if (const std::size_t at = photoReply.find("Skipped group(s) ["); at != std::string::npos)
      for (std::size_t i = at; i < photoReply.size() && photoReply[i] != ']'; ++i)
        skippedGroups += photoReply[i] == ',' || photoReply[i] == '[' ? 1 : 0;
    long stayed = 0;
    if (const std::size_t at = photoReply.find(" photo(s) stayed"); at != std::string::npos)
      stayed = std::atol(photoReply.c_str() + photoReply.rfind(' ', at - 1) + 1);
    long toolLines = 0;
    for (char c : cleaned) toolLines += c == '\n' ? 1 : 0;
    std::printf(
        "round %d: photo +%lld ms, tool +%lld ms: pairs without a copy %d\n"
        "  photo: %.40s (groups skipped %zu, photos left in place %ld)\n"
        "  tool%s: %.40s (%ld more line(s))\n",
        round, static_cast<long long>(photoDelay.count()),
        static_cast<long long>(toolDelay.count()), lost, photoReply.c_str(), skippedGroups, stayed,
        cleanedOk ? "" : " (failed)", firstLine(cleaned).c_str(),
        toolLines > 0 ? toolLines - 1 : 0);
    std::fflush(stdout);
    fs::remove_all(root);
  }
  std::printf("%d round(s) of %d pairs: %d pair(s) without a copy\n", rounds, pairs, lostInAll);
  return lostInAll == 0 ? 0 : 1;
}
