// AgentCLI::useEnglishForAgents and the user's own locale kept across it.
#include <cstdlib>
#include <string>

#include "OstraCore/AgentCLI.h"
#include "Platform/JoinedText.h"
#include "Platform/Locale.h"
#include "Platform/Process.h"

namespace ostra {

namespace {

// Both calls overwrite what the environment held, so the user's own locale has to be saved before
// this runs.
void setEnglish() {
  ::setenv("LANGUAGE", "en", 1);
  ::setenv("LC_ALL", platform::localeExists("en_US.UTF-8") ? "en_US.UTF-8" : "C.UTF-8", 1);
}

bool endsWithMarker(int argc, char** argv) {
  constexpr int kWords = static_cast<int>(std::size(AgentCLI::kEnglishMarker));
  // At least one word must stand before the marker: argv[0] is the program and is not matched, and
  // the index below cannot fall under 1.
  if (argc < kWords + 1) return false;
  for (int i = 0; i < kWords; ++i)
    if (AgentCLI::kEnglishMarker[i] != argv[argc - kWords + i]) return false;
  return true;
}

}  // namespace

void AgentCLI::useEnglishForAgents(int& argc, char** argv) {
  if (endsWithMarker(argc, argv)) {
    // The marker is cut off the caller's own argc and argv, so later argument handling does not
    // see it. The null keeps argv[argc] a null pointer.
    argc -= static_cast<int>(std::size(kEnglishMarker));
    argv[argc] = nullptr;
    setEnglish();
    return;
  }
  // The 0 passed to both setenv calls below keeps values inherited from an outer process, so a
  // nested start still knows the first user's locale.
  std::string path = platform::executablePath().value_or(argc > 0 ? argv[0] : "");
  ::setenv("OSTRA_USER_LOCALE", platform::currentLocaleIdentifier().c_str(), 0);
  ::setenv("OSTRA_USER_LANGS", platform::joined(platform::preferredLanguages(), ",").c_str(), 0);

  // The marker goes last, where the new process finds it and returns early instead of starting
  // itself again.
  std::vector<std::string> words{path};
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  for (auto word : kEnglishMarker) words.emplace_back(word);
  platform::replaceProcess(path, words);
  setEnglish();  // re-execution failed: carry on in place, in English
}

std::string ostraUserLocale() {
  if (const char* v = std::getenv("OSTRA_USER_LOCALE")) return v;
  return platform::currentLocaleIdentifier();
}

// "vi,,en" gives "vi" and "en". A variable that is set but empty gives an empty list, not the
// platform's languages.
std::vector<std::string> ostraUserLanguages() {
  const char* v = std::getenv("OSTRA_USER_LANGS");
  if (!v) return platform::preferredLanguages();
  std::vector<std::string> out;
  std::string_view list(v);
  while (!list.empty()) {
    auto comma = list.find(',');
    std::string_view piece = list.substr(0, comma);
    if (!piece.empty()) out.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace ostra
