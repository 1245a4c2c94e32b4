/*
 * Checks how a server entry gets into and out of an MCP client's JSON configuration, and how the
 * shell command and the folder checks beside it behave. The Registration tests share a fixture
 * that points the target at a configuration under a temporary home, so a test first sets up that
 * file, then calls install or uninstall and compares file and backup. Refused input must leave the
 * file's bytes alone and make no backup. The plain AIConnect tests run tables of inputs through
 * the quoting and location functions.
 */
#include "OstraCore/AIConnect.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "OstraCore/AgentAction.h"
#include "support/AsUser.h"
#include "support/InChild.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

namespace ostra {
namespace {

namespace fs = std::filesystem;
using AIConnect::LocationProblem;
using testing_support::readFile;
using testing_support::ScopedEnv;
using testing_support::TempHome;
using testing_support::writeFile;

// Only the text of this path matters: the tests compare it as the stored command and do not run
// it.
const fs::path kTool = "/opt/ZwilBrumo/zwilbrumo";

// GoogleTest builds a new fixture for each test, so no configuration or backup carries over from
// one test to the next.
class Registration : public ::testing::Test {
 protected:
  void install() { AIConnect::install("zwilbrumo", kTool, {"mcp"}, target_); }
  fs::path config() const { return target_.configURL; }
  // The suffix goes after the whole file name, giving claude_desktop_config.json.bak rather than a
  // changed extension.
  fs::path backup() const { return config().string() + ".bak"; }

  // Must stay declared before target_. Members are built in this order, and claudeDesktop() works
  // out its path from the environment at that moment, so the temporary home has to be in place
  // first.
  TempHome home_;
  MCPClientTarget target_ = MCPClientTarget::claudeDesktop();
};

TEST_F(Registration, ClientsLiveAtTheirLinuxPaths) {
  const fs::path home = home_.root() / "home";
  const auto all = MCPClientTarget::all();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].id, "claude-desktop");
  EXPECT_EQ(all[0].displayName, "Claude Desktop");
  EXPECT_EQ(all[0].configURL, home / ".config/Claude/claude_desktop_config.json");
  // Either language passes, so the result does not hang on the language in use where the tests
  // run.
  EXPECT_TRUE(all[0].restartHint == "Quit and reopen Claude Desktop to load the new tools." ||
              all[0].restartHint == "Thoát rồi mở lại Claude Desktop để nạp công cụ mới.")
      << all[0].restartHint;
  EXPECT_EQ(all[1].id, "cursor");
  EXPECT_EQ(all[1].displayName, "Cursor");
  EXPECT_EQ(all[1].configURL, home / ".cursor/mcp.json");

  {
    // The block ends this override before the relative one below begins. The target is asked for
    // again each time because target_ keeps the path it was built with.
    ScopedEnv config("XDG_CONFIG_HOME", (home_.root() / "cfg").c_str());
    EXPECT_EQ(MCPClientTarget::claudeDesktop().configURL,
              home_.root() / "cfg/Claude/claude_desktop_config.json");
  }
  ScopedEnv relative("XDG_CONFIG_HOME", "cfg");  // not absolute: ignored
  EXPECT_EQ(MCPClientTarget::claudeDesktop().configURL,
            home / ".config/Claude/claude_desktop_config.json");
}

TEST_F(Registration, InstallIntoAMissingFileAndFolder) {
  // The folder has to be missing too, otherwise the test would not show that install creates it.
  ASSERT_FALSE(fs::exists(config().parent_path()));
  EXPECT_FALSE(AIConnect::isInstalled("zwilbrumo", target_));
  install();
  // Compares exact bytes, which fixes the layout: args comes before command, a space stands on
  // both sides of the colon, slashes are not escaped and the file ends with a newline.
  EXPECT_EQ(readFile(config()),
            "{\n"
            "  \"mcpServers\" : {\n"
            "    \"zwilbrumo\" : {\n"
            "      \"args\" : [\n"
            "        \"mcp\"\n"
            "      ],\n"
            "      \"command\" : \"/opt/ZwilBrumo/zwilbrumo\"\n"
            "    }\n"
            "  }\n"
            "}\n");
  // There was no earlier file, so there is nothing to back up.
  EXPECT_FALSE(fs::exists(backup()));
  EXPECT_TRUE(AIConnect::isInstalled("zwilbrumo", target_));
  // Server names are matched with their case.
  EXPECT_FALSE(AIConnect::isInstalled("ZwilBrumo", target_));
}

TEST_F(Registration, InstallKeepsEverythingElseAndBacksUp) {
  // The old entry carries an env member that the expected result lacks: install replaces the whole
  // entry instead of merging into it, while the neighbouring server keeps its own env.
  const std::string before = R"({"globalShortcut": "Ctrl+Space", "theme": {"size": 12.5},
    "mcpServers": {"other": {"command": "/bin/other", "env": {"KEY": "v"}},
                   "zwilbrumo": {"command": "/old/zwilbrumo", "args": [], "env": {"A": "1"}}}})";
  writeFile(config(), before);
  ::chmod(config().c_str(), 0640);
  install();

  const JSONValue::Object after = AIConnect::readConfig(config());
  const JSONValue expected = JSONValue::object({
      {"globalShortcut", "Ctrl+Space"},
      {"theme", JSONValue::object({{"size", 12.5}})},
      {"mcpServers",
       JSONValue::object({
           {"other", JSONValue::object({{"command", "/bin/other"},
                                        {"env", JSONValue::object({{"KEY", "v"}})}})},
           {"zwilbrumo", JSONValue::object({{"command", kTool.string()},
                                            {"args", JSONValue::array({"mcp"})}})},
       })},
  });
  // Compares values, not text, because install rewrites the file in its own layout. The backup
  // below is compared byte for byte.
  EXPECT_EQ(JSONValue(after), expected);
  EXPECT_EQ(readFile(backup()), before);
  // Mode 0640 differs from the common 0644 and 0600, so a file created with such a default instead
  // of the old mode would show up here.
  EXPECT_EQ(fs::status(config()).permissions(), static_cast<fs::perms>(0640));
  EXPECT_EQ(fs::status(backup()).permissions(), static_cast<fs::perms>(0640));

  // Only the latest backup survives.
  const std::string first = readFile(config());
  // The second install backs up what the first one wrote, so the user's original text is gone from
  // the backup by then.
  AIConnect::install("zwilbrumo", "/elsewhere/zwilbrumo", {"mcp"}, target_);
  EXPECT_EQ(readFile(backup()), first);
}

// An mcpServers value that is not an object cannot take an entry, so install puts a new object in
// its place instead of failing.
TEST_F(Registration, ServersOfAnotherKindOrAnEmptyFileStartAfresh) {
  for (const char* content : {R"({"mcpServers": [1, 2]})", R"({"mcpServers": "text"})",
                              R"({"mcpServers": null})", ""}) {
    writeFile(config(), content);
    install();
    const JSONValue ours = JSONValue::object(
        {{"command", kTool.string()}, {"args", JSONValue::array({"mcp"})}});
    EXPECT_EQ(JSONValue(AIConnect::readConfig(config())),
              JSONValue::object({{"mcpServers", JSONValue::object({{"zwilbrumo", ours}})}}))
        << content;
    // The discarded content survives in the backup, which each pass of the loop overwrites with
    // its own.
    EXPECT_EQ(readFile(backup()), content);
  }
}

// Two kinds of refusal: valid JSON with an array on top gives ActionError, while text that does
// not parse gives JSONParseError. isInstalled throws in neither case and answers false.
TEST_F(Registration, FilesThatAreNotAnObjectAreNotTouched) {
  writeFile(config(), "[1, 2]");
  try {
    install();
    FAIL() << "no error";
  } catch (const ActionError& error) {
    // This message has only the file name, unlike the parse errors, which carry the full path.
    EXPECT_EQ(error.message(), "claude_desktop_config.json is not a JSON object; not touching it.");
  }
  EXPECT_THROW(AIConnect::uninstall("zwilbrumo", target_), ActionError);
  EXPECT_FALSE(AIConnect::isInstalled("zwilbrumo", target_));
  EXPECT_EQ(readFile(config()), "[1, 2]");

  // The last sample is a complete object followed by a second one, so text left over after the
  // first value counts as invalid too.
  for (const char* invalid : {"{\"mcpServers\": {", "not json", "{} {}"}) {
    writeFile(config(), invalid);
    EXPECT_THROW(install(), JSONParseError) << invalid;
    EXPECT_THROW(AIConnect::uninstall("zwilbrumo", target_), JSONParseError) << invalid;
    EXPECT_FALSE(AIConnect::isInstalled("zwilbrumo", target_)) << invalid;
    EXPECT_EQ(readFile(config()), invalid);
  }
  // The content is checked before the backup is made, so a refused file leaves no .bak behind.
  EXPECT_FALSE(fs::exists(backup()));
}

// A single number, word or string is valid JSON by the standard, yet it is refused as a parse
// error, also with white space around it as in the last sample.
TEST_F(Registration, ALoneValueGetsTheReadersOwnError) {
  for (const char* lone : {"42", "true", "null", "\"text\"", " 7 \n"}) {
    writeFile(config(), lone);
    try {
      install();
      FAIL() << "no error for " << lone;
    } catch (const JSONParseError& error) {
      EXPECT_EQ(std::string(error.what()), "Could not read " + config().string() +
                                               ": JSON text did not start with an array or object.")
          << lone;
    }
    EXPECT_THROW(AIConnect::uninstall("zwilbrumo", target_), JSONParseError) << lone;
    EXPECT_FALSE(AIConnect::isInstalled("zwilbrumo", target_)) << lone;
    EXPECT_EQ(readFile(config()), lone);
  }
  EXPECT_FALSE(fs::exists(backup()));
}

// Opening a FIFO for reading normally blocks until a writer comes, so the code has to notice the
// file type rather than just read.
TEST_F(Registration, AFifoIsUnreadableAndNeverWaitedOn) {
  fs::create_directories(config().parent_path());
  ASSERT_EQ(::mkfifo(config().c_str(), 0600), 0);
  // In a child that an alarm ends, so a read that waits for a writer fails the test instead of
  // hanging it.
  const std::string failure = testing_support::runInChild([&]() -> std::string {
    ::alarm(20);
    // The child reports through the returned string, as a failed EXPECT would be recorded only in
    // the child's own process. An empty string means success.
    if (AIConnect::isInstalled("zwilbrumo", target_)) return "counted as installed";
    for (const char* act : {"install", "uninstall"}) {
      try {
        if (act == std::string("install")) install();
        else AIConnect::uninstall("zwilbrumo", target_);
        return std::string(act) + " did not fail";
      } catch (const std::system_error& error) {
        // The error must name the file, or the user could not tell which configuration is at
        // fault.
        if (std::string(error.what()).find(config().string()) == std::string::npos)
          return std::string(act) + ": message without the path: " + error.what();
      }
    }
    return "";
  });
  EXPECT_EQ(failure, "");
  // Still a FIFO, so neither call replaced it with a regular file.
  EXPECT_TRUE(fs::is_fifo(config()));
  EXPECT_FALSE(fs::exists(backup()));
}

// 1e400 is beyond the largest double, about 1.8e308, and JSON has no notation for infinity. The
// first is stopped on reading, the second on writing.
TEST_F(Registration, NumbersJSONCannotHoldStopTheWrite) {
  // The reader refuses them; a value built in code that holds one is not written either.
  const std::string before = R"({"limit": 1e400})";
  writeFile(config(), before);
  EXPECT_THROW(install(), JSONParseError);
  EXPECT_EQ(readFile(config()), before);

  const JSONValue::Object infinite{{"limit", JSONValue(std::numeric_limits<double>::infinity())}};
  // Calls writeConfig directly, since readConfig would never hand over such a value. The file
  // still holds the earlier text, so the value is refused before anything is overwritten.
  EXPECT_THROW(AIConnect::writeConfig(infinite, config()), ActionError);
  EXPECT_EQ(readFile(config()), before);
  EXPECT_FALSE(fs::exists(backup()));
}

TEST_F(Registration, Uninstall) {
  // From a missing file, and of a server that is not there: nothing is written.
  AIConnect::uninstall("zwilbrumo", target_);
  // Uninstalling from a missing file must not create one.
  EXPECT_FALSE(fs::exists(config()));
  const std::string others = R"({"mcpServers": {"other": {"command": "/bin/other"}}})";
  writeFile(config(), others);
  AIConnect::uninstall("zwilbrumo", target_);
  // The sample is on one line while the writer indents, so equal bytes show that the file was not
  // rewritten.
  EXPECT_EQ(readFile(config()), others);
  EXPECT_FALSE(fs::exists(backup()));

  install();
  const std::string installed = readFile(config());
  AIConnect::uninstall("zwilbrumo", target_);
  EXPECT_EQ(readFile(backup()), installed);
  // Compared as parsed values, because this uninstall did rewrite the file and the one-line layout
  // is lost.
  EXPECT_EQ(JSONValue(AIConnect::readConfig(config())), JSONValue::parse(others));
  // Removing the last server leaves an empty mcpServers object; the key itself stays.
  AIConnect::uninstall("other", target_);
  EXPECT_EQ(JSONValue(AIConnect::readConfig(config())),
            JSONValue::object({{"mcpServers", JSONValue::object()}}));
}

TEST_F(Registration, AFailedBackupStopsTheWrite) {
  const std::string before = R"({"mcpServers": {}})";
  writeFile(config(), before);
  // A folder with a file in it cannot be overwritten by a plain file, so making the backup has to
  // fail.
  writeFile(backup() / "in-the-way", "x");  // a folder where the backup should go
  EXPECT_THROW(install(), std::system_error);
  // This holds only if the backup is made before the configuration is written. In the other order
  // the old text would be lost with no copy.
  EXPECT_EQ(readFile(config()), before);
}

TEST_F(Registration, AnUnreadableFileIsAnErrorAndStaysAsItWas) {
  // The file is made write-only below. Code that took an unreadable file for an empty one could
  // still write to it and would wipe this entry.
  const std::string before = R"({"mcpServers": {"zwilbrumo": {"command": "/x", "args": []}}})";
  writeFile(config(), before);
  ::chmod(config().c_str(), 0200);
  testing_support::handOver(home_.root().string());
  // Root ignores permission bits, so in a run as root the read would succeed. The attempt is
  // therefore made as an unprivileged user.
  const std::string failure = testing_support::runAsUnprivileged([&]() -> std::string {
    if (AIConnect::isInstalled("zwilbrumo", target_)) return "counted as installed";
    try {
      install();
      return "install did not fail";
    } catch (const std::system_error& error) {
      if (std::string(error.what()).find(config().string()) == std::string::npos)
        return std::string("message without the path: ") + error.what();
    }
    return "";
  });
  EXPECT_EQ(failure, "");
  ::chmod(config().c_str(), 0600);
  // Can be read again only because the mode was set back to 0600 just above.
  EXPECT_EQ(readFile(config()), before);
  EXPECT_FALSE(fs::exists(backup()));
}

// Users may keep the real file elsewhere and link to it. Renaming a new file over the link would
// cut that tie, so the write has to reach the link's destination.
TEST_F(Registration, ALinkedConfigurationStaysALink) {
  const fs::path real = home_.root() / "dotfiles/mcp.json";
  writeFile(real, R"({"mcpServers": {}})");
  fs::create_directories(config().parent_path());
  fs::create_symlink(real, config());
  install();
  EXPECT_TRUE(fs::is_symlink(config()));
  EXPECT_TRUE(AIConnect::isInstalled("zwilbrumo", target_));
  // The backup lies beside the real file, as dotfiles/mcp.json.bak, not beside the link.
  EXPECT_EQ(readFile(real.string() + ".bak"), R"({"mcpServers": {}})");
}

// The line is meant to be pasted into a shell, so no part of a name or path may be expanded or end
// the command early.
TEST(AIConnect, ClaudeCodeCommand) {
  struct Case {
    const char* name;
    const char* path;
    const char* line;
  };
  // Paths get double quotes, which also cover spaces. A path with a double quote, dollar sign,
  // backtick, apostrophe or exclamation mark gets single quotes instead, and an apostrophe inside
  // is written as '\'', so it's! becomes 'it'\''s!'. The name stays bare unless it needs quoting,
  // as the last case does.
  const Case cases[] = {
      {"zwilbrumo", "/opt/ZwilBrumo/zwilbrumo",
       R"(claude mcp add --scope user zwilbrumo -- "/opt/ZwilBrumo/zwilbrumo" mcp)"},
      {"zwilbrumo", "/home/an/My Apps/zwilbrumo",
       R"(claude mcp add --scope user zwilbrumo -- "/home/an/My Apps/zwilbrumo" mcp)"},
      {"zwilbrumo", R"(/tmp/a"; rm -rf ~; echo "/zwilbrumo)",
       R"(claude mcp add --scope user zwilbrumo -- '/tmp/a"; rm -rf ~; echo "/zwilbrumo' mcp)"},
      {"zwilbrumo", "/tmp/$(id)/`id`/zwilbrumo",
       R"(claude mcp add --scope user zwilbrumo -- '/tmp/$(id)/`id`/zwilbrumo' mcp)"},
      {"zwilbrumo", "/tmp/it's!/zwilbrumo",
       R"(claude mcp add --scope user zwilbrumo -- '/tmp/it'\''s!/zwilbrumo' mcp)"},
      {"my server; id", "/opt/z",
       R"(claude mcp add --scope user 'my server; id' -- "/opt/z" mcp)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AIConnect::claudeCodeCommand(c.name, c.path), c.line) << c.path;
}

TEST(AIConnect, ClassifiesLocations) {
  const std::string home = "/home/an";
  struct Case {
    const char* path;
    // An empty optional means the location is fine for registering the tool.
    std::optional<LocationProblem> problem;
  };
  // Folders are matched by whole path components: /home/anna does not count as inside /home/an,
  // nor /usrlocal as inside /usr.
  const Case cases[] = {
      {"/usr/bin", std::nullopt},
      {"/opt/ZwilBrumo", std::nullopt},
      {"/home/an/.local/bin", std::nullopt},
      {"/Applications/ZwilBrumo.app", std::nullopt},
      {"/home/an/Applications/ZwilBrumo.app", std::nullopt},
      {"/media/an/USB/ZwilBrumo", LocationProblem::runningFromDiskImage},
      {"/run/media/an/USB/ZwilBrumo", LocationProblem::runningFromDiskImage},
      {"/Volumes/ZwilBrumo/ZwilBrumo.app", LocationProblem::runningFromDiskImage},
      {"/tmp/.mount_ZwilBrXXXX/usr/bin", LocationProblem::translocated},
      {"/private/var/folders/x/AppTranslocation/Y/d/ZwilBrumo.app", LocationProblem::translocated},
      {"/home/an/Downloads/ZwilBrumo", LocationProblem::notInApplications},
      {"/home/anna/.local/bin", LocationProblem::notInApplications},  // another home
      {"/usrlocal/bin", LocationProblem::notInApplications},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AIConnect::classify(c.path, home), c.problem) << c.path;
    // A trailing slash on the home folder must not change any answer.
    EXPECT_EQ(AIConnect::classify(c.path, home + "/"), c.problem) << c.path;
  }
}

TEST(AIConnect, AppLocationAndTheBundledTool) {
  TempHome home;
  const fs::path local = home.root() / "home/.local/bin";
  // This folder is accepted because it lies in .local/bin of the temporary home, while the work
  // folder below is not in an accepted place.
  EXPECT_EQ(AIConnect::appLocation(local), (AIConnect::Location{local, std::nullopt}));
  EXPECT_EQ(AIConnect::bundledCLI("zwilbrumo", local), local / "zwilbrumo");
  EXPECT_EQ(AIConnect::appLocation(home.work()),
            (AIConnect::Location{home.work(), LocationProblem::notInApplications}));

  // A mounted AppImage: the tool exists only while the mount does, so it stays translocated
  // even when the AppImage file itself is known.
  const fs::path mounted = "/tmp/.mount_ZwilBrAbCd/usr/bin";
  {
    ScopedEnv appImage("APPIMAGE", nullptr);
    EXPECT_EQ(AIConnect::originalPath(mounted), std::nullopt);
    EXPECT_EQ(AIConnect::appLocation(mounted),
              (AIConnect::Location{mounted, LocationProblem::translocated}));
  }
  const fs::path original = home.root() / "home/Applications/ZwilBrumo.AppImage";
  ScopedEnv appImage("APPIMAGE", original.c_str());
  EXPECT_EQ(AIConnect::originalPath(mounted), original);
  // APPIMAGE is still set here, but a folder outside an AppImage mount has no original path, so
  // the variable alone is not enough.
  EXPECT_EQ(AIConnect::originalPath(local), std::nullopt);
  // The reported path is the AppImage file, while the problem still comes from the mounted folder.
  EXPECT_EQ(AIConnect::appLocation(mounted),
            (AIConnect::Location{original, LocationProblem::translocated}));
  // The tool is looked for inside the mount, not next to the AppImage file, because it exists only
  // there.
  EXPECT_EQ(AIConnect::bundledCLI("zwilbrumo", mounted), mounted / "zwilbrumo");
}

}  // namespace
}  // namespace ostra
