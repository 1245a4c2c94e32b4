// Measures how long the desktop application's GUI thread goes without turning its event loop
// while the model works: a 1 ms timer on the GUI thread records the longest gap between ticks.
//
//   app_probe scan [FILES]   scans a generated tree of FILES small files (default 190000)
//   app_probe cleanup [N]    moves N ticked copies (default 40000) to the Trash, then undoes it
//   app_probe bridge [N]     serves N commands (default 100) written to the bridge inbox
//   app_probe idle           the cost of one pump with an empty inbox, and the stall baseline
//
// Runs headless (offscreen) in a temporary home; prints one line per measurement.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Uuid.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilCore/Engine/Date.h"
#include "ProbeHome.h"

namespace {

namespace fs = std::filesystem;

// The longest gap between two ticks of a 1 ms GUI-thread timer while it runs.
class StallProbe {
 public:
  StallProbe() {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (last_ >= 0 && now - last_ > worst_) {
        worst_ = now - last_;
        worstEnd_ = now;
      }
      last_ = now;
    });
    clock_.start();
    timer_.start();
  }
  double worstMs() const { return static_cast<double>(worst_) / 1e6; }
  // When the longest gap ended, in ms since the probe started.
  double worstEndMs() const { return static_cast<double>(worstEnd_) / 1e6; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  qint64 worst_ = 0;
  qint64 worstEnd_ = 0;
};

// `copyEvery`: every such file repeats the one before it.
void makeTree(const fs::path& root, long files, long copyEvery = 10) {
  std::string body(2048, 'x');
  for (long i = 0; i < files; ++i) {
    const fs::path dir = root / ("d" + std::to_string(i / 100));
    if (i % 100 == 0) fs::create_directories(dir);
    const long content = i % copyEvery == copyEvery - 1 ? i - 1 : i;
    std::snprintf(body.data(), 32, "%031ld", content);
    std::ofstream(dir / ("f" + std::to_string(i)), std::ios::binary).write(body.data(), 1000 + content % 1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string mode = argc > 1 ? argv[1] : "scan";
  const fs::path home = probeHome("app-probe");
  QApplication app(argc, argv);

  int code = 0;
  if (mode == "scan") {
    const long files = argc > 2 ? std::atol(argv[2]) : 190000;
    makeTree(home / "tree", files);
    zwil::BrumoModel model;
    model.session().setSimilar(false);
    model.session().setFolders({(home / "tree").string()});
    QElapsedTimer took;
    took.start();
    StallProbe probe;
    model.scan();
    QObject::connect(&model.scanSession(), &zwil::ScanSession::scanningChanged, [&] {
      if (!model.scanSession().scanning()) app.quit();
    });
    QApplication::exec();
    std::printf(
        "scan of %ld files: %.0f ms, %zu groups, longest GUI stall %.1f ms (ended %.0f ms in)\n",
        files, static_cast<double>(took.elapsed()),
        model.scanSession().result() ? model.scanSession().result()->groups.size() : 0,
        probe.worstMs(), probe.worstEndMs());
  } else if (mode == "cleanup") {
    const long copies = argc > 2 ? std::atol(argv[2]) : 40000;
    makeTree(home / "tree", copies * 2, 2);
    zwil::Prompts yes;
    yes.confirm = [](const zwil::Confirmation&) { return true; };
    zwil::BrumoModel model(yes);
    model.session().setSimilar(false);
    model.session().setFolders({(home / "tree").string()});
    // Runs `start` and turns the event loop until the model says the work is over.
    const auto measure = [&](auto start) {
      QElapsedTimer took;
      took.start();
      StallProbe probe;
      start();
      QApplication::exec();
      std::printf("  (longest gap ended %.0f ms in)\n", probe.worstEndMs());
      return std::pair{static_cast<double>(took.elapsed()), probe.worstMs()};
    };
    QObject::connect(&model.scanSession(), &zwil::ScanSession::scanningChanged, [&] {
      if (!model.scanSession().scanning()) app.quit();
    });
    QObject::connect(&model.cleanup(), &zwil::CleanupController::busyChanged, [&] {
      if (!model.cleanup().busy()) app.quit();
    });
    const auto [scanMs, scanStall] = measure([&] { model.scan(); });
    const std::size_t ticked = model.scanSession().remove().size();
    std::printf("scan of %ld files: %.0f ms, longest GUI stall %.1f ms\n", copies * 2, scanMs,
                scanStall);
    const auto [cleanMs, cleanStall] = measure([&] { model.cleanup().trashSelected(); });
    std::printf("cleanup of %zu files: %.0f ms, longest GUI stall %.1f ms (%s)\n", ticked, cleanMs,
                cleanStall, model.cleanup().toast().value_or("").c_str());
    const auto [undoMs, undoStall] = measure([&] { model.cleanup().undo(std::nullopt); });
    std::printf("undo of %zu files: %.0f ms, longest GUI stall %.1f ms (%s)\n", ticked, undoMs,
                undoStall, model.cleanup().toast().value_or("").c_str());
  } else if (mode == "bridge") {
    const long count = argc > 2 ? std::atol(argv[2]) : 100;
    const fs::path inbox = home / "data/bridge/inbox";
    fs::create_directories(inbox);
    fs::permissions(home / "data", fs::perms::owner_all);
    fs::permissions(home / "data/bridge", fs::perms::owner_all);
    fs::permissions(inbox, fs::perms::owner_all);
    for (long i = 0; i < count; ++i) {
      const std::string id = platform::uuidString();
      std::ofstream(inbox / (id + ".json"))
          << "{\"arguments\":{},\"id\":\"" << id << "\",\"name\":\"list_cleanups\",\"sent\":"
          << static_cast<long long>(zwil::millisOf(zwil::now())) - (count - i) << "}";
    }
    QElapsedTimer took;
    took.start();
    StallProbe probe;
    zwil::BrumoModel model;  // its first pump takes the whole inbox
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
      long replies = 0;
      for ([[maybe_unused]] const auto& e : fs::directory_iterator(home / "data/bridge/outbox")) ++replies;
      if (replies == count) app.quit();
    });
    check.start(5);
    QApplication::exec();
    std::printf("%ld bridge commands: %.0f ms, longest GUI stall %.1f ms\n", count,
                static_cast<double>(took.elapsed()), probe.worstMs());
  } else if (mode == "idle") {
    zwil::BrumoModel model;
    QElapsedTimer took;
    took.start();
    constexpr int kPumps = 200;
    for (int i = 0; i < kPumps; ++i) model.pumpBridge();
    const double perPump = static_cast<double>(took.nsecsElapsed()) / 1e6 / kPumps;
    StallProbe probe;
    QTimer::singleShot(3000, &app, &QCoreApplication::quit);
    QApplication::exec();
    std::printf("idle pump (empty inbox): %.3f ms; longest GUI stall while idle for 3 s: %.1f ms\n",
                perPump, probe.worstMs());
  } else {
    std::fprintf(stderr, "usage: app_probe scan [FILES] | cleanup [N] | bridge [N] | idle\n");
    code = 2;
  }
  fs::remove_all(home);
  return code;
}
