#pragma once
// What the model tests start from: a temporary home (with its own settings, data folder and
// Trash), real files arranged as duplicates (support/ScanFiles.h), answers for the model's
// questions, and a wait that keeps the event loop turning.

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OstraCore/ActionRegistry.h"
#include "Platform/PhotoGrant.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Model/CleanupController.h"
#include "ZwilBrumoApp/Model/Jobs.h"
#include "ZwilBrumoApp/Model/Prompts.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/ScanFiles.h"
#include "support/TempHome.h"
#include "support/TrashFiles.h"

namespace testing_support {

// The model's questions, answered by the test and written down.
struct Answers {
  bool confirm = true;
  // Runs while a confirmation is open, as the dialog's event loop may run anything.
  std::function<void()> duringConfirm;
  std::vector<std::string> folders;
  std::vector<zwil::Confirmation> asked;
  std::vector<std::string> chooserMessages;
  int beeps = 0;
  // The photo questions, read when asked: a test may set them after the model is made. An
  // unset one answers "not determined" and "no".
  zwil::PhotoLibrary::PhotoQuestions photos;

  // Prompts that answer from this record, which must outlive them.
  zwil::Prompts prompts();
};

class AppTest : public ::testing::Test {
 protected:
  TempHome home;
  Answers answers;

  zwil::ZwilStore store() const { return zwil::ZwilStore(zwil::ZwilStore::defaultBase()); }
  // A folder under the work folder, created.
  std::string folder(const std::string& relative) const;
  // Writes `content` at work/`relative` and returns the entry a walk would list for it.
  zwil::FileEntry file(const std::string& relative, const std::string& content) const;
  std::unique_ptr<zwil::BrumoModel> makeModel();
  // Saves `scan` as the latest scan and opens a model, which shows it.
  std::unique_ptr<zwil::BrumoModel> showing(const zwil::ScanResult& scan);
  // Saves a latest photo scan of one identical pair, so the results show the photo card.
  void savePhotoPair() const;
};

// The scan session and the cleanup controller on their own, without the model around them, on
// the store given; as in the model, their jobs end before they go.
struct BarePieces {
  QObject context;
  zwil::Jobs jobs{&context};
  zwil::ScanSession scan;
  zwil::CleanupController cleanup;

  BarePieces(const zwil::ZwilStore& store, const zwil::Prompts& prompts)
      : scan(jobs, store, prompts), cleanup(jobs, store, prompts, scan) {}
  ~BarePieces() { jobs.stopAndWait(); }
  BarePieces(const BarePieces&) = delete;
  BarePieces& operator=(const BarePieces&) = delete;
};

// The groups each filter shows of a result of two identical groups (ids 1 and 2) and one similar
// group (3), in an order that changes the filter at every step and ends showing every group.
struct FilterCase {
  zwil::GroupFilter filter;
  std::vector<int64_t> ids;
};
inline const std::vector<FilterCase> kFilterCases = {{zwil::GroupFilter::identical, {1, 2}},
                                                     {zwil::GroupFilter::similar, {3}},
                                                     {zwil::GroupFilter::all, {1, 2, 3}}};

// The number of items in the temporary home's Trash (its folder: trashFiles, TrashFiles.h).
std::size_t inTrash();

// `model` once the history it reads at start has arrived (the event loop turns meanwhile).
std::unique_ptr<zwil::BrumoModel> loaded(std::unique_ptr<zwil::BrumoModel> model);

// Keeps the event loop turning until `done` holds or `ms` pass; returns whether it holds.
bool waitUntil(const std::function<bool()>& done, int ms = 30000);
// Delivers every queued call (the cleanup starts as one).
void settle();
// Delivers every queued call, then keeps the event loop turning until no cleanup or undo of
// `model` is moving files.
void finish(zwil::BrumoModel& model);

// Writes the options file's "savedFolders" directly, as a previous run would have left it.
void saveFoldersText(const std::string& text);

}  // namespace testing_support
