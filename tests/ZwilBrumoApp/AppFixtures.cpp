/*
 * Builds models over a temporary home and drives them through Qt's event loop. Scans are saved to
 * the store first, then a model is made with prompts answered from the test's record, and it is
 * handed over once its history has loaded. Work the model queues or runs in the background
 * advances only while the waits here turn the loop, so a test must wait before checking results.
 */
#include "AppFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "ZwilBrumoApp/Model/AppOptions.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"

namespace testing_support {

// The lambdas hold `this` and read the answers at call time, so a test can change them between
// questions.
zwil::Prompts Answers::prompts() {
  zwil::Prompts p;
  p.confirm = [this](const zwil::Confirmation& c) {
    asked.push_back(c);
    // Runs after the question is recorded and before the answer is read, so the hook can inspect
    // `asked` and still change `confirm`.
    if (duringConfirm) duringConfirm();
    return confirm;
  };
  p.chooseFolders = [this](const std::string& message) {
    chooserMessages.push_back(message);
    return folders;
  };
  p.beep = [this] { ++beeps; };
  p.photos.access = [this] {
    return photos.access ? photos.access() : platform::PhotoAccess::notDetermined;
  };
  p.photos.deletion = [this](const std::vector<std::string>& paths) {
    return photos.deletion && photos.deletion(paths);
  };
  return p;
}

std::size_t inTrash() {
  const std::filesystem::path files = trashFiles();
  std::size_t n = 0;
  // Iterating a folder that doesn't exist would throw; a Trash not yet created counts as 0.
  if (std::filesystem::exists(files))
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(files)) ++n;
  return n;
}

std::string AppTest::folder(const std::string& relative) const {
  const auto path = home.work() / relative;
  std::filesystem::create_directories(path);
  return path.string();
}

zwil::FileEntry AppTest::file(const std::string& relative, const std::string& content) const {
  const auto path = home.work() / relative;
  writeFile(path, content);
  return entryFor(path);
}

std::unique_ptr<zwil::BrumoModel> AppTest::makeModel() {
  return loaded(std::make_unique<zwil::BrumoModel>(answers.prompts()));
}

std::unique_ptr<zwil::BrumoModel> loaded(std::unique_ptr<zwil::BrumoModel> model) {
  const zwil::BrumoModel& read = *model;
  EXPECT_TRUE(waitUntil([&read] { return read.restored(); }));
  return model;
}

std::unique_ptr<zwil::BrumoModel> AppTest::showing(const zwil::ScanResult& scan) {
  // Must come before the model is made, since the model reads its history at start.
  store().save(scan);
  return makeModel();
}

void AppTest::savePhotoPair() const {
  zwil::PhotoScanResult photos;
  photos.id = "latest";
  photos.rules = zwil::PhotoScanResult::currentRules;
  photos.scanned = 2;
  zwil::PhotoGroup pair;
  pair.id = 1;
  pair.keeper.id = "k";
  pair.others.push_back({});
  pair.others.back().id = "o";
  photos.groups.push_back(pair);
  store().savePhotos(photos);
}

bool waitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds succeeds even with `ms` at
  // 0.
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

void settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

void finish(zwil::BrumoModel& model) {
  // The cleanup starts as a queued call: without delivering it first, `busy()` could still be
  // false and the wait would end before any file moved.
  settle();
  EXPECT_TRUE(waitUntil([&] { return !model.cleanup().busy(); }));
}

void saveFoldersText(const std::string& text) { zwil::AppOptions::setSavedFolders(text); }

}  // namespace testing_support
