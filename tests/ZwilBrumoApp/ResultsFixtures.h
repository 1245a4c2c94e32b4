#pragma once
// The results view on screen for a test: a saved scan, a model that loads it, and the view in a
// window of the application's size, marked with the application's brand.

#include <memory>

#include <QWidget>

#include "AppFixtures.h"
#include "ZwilBrumoApp/Desktop/ThumbnailPool.h"
#include "ZwilBrumoApp/Views/ResultsView.h"

namespace testing_support {

class ResultsTest : public AppTest {
 protected:
  void SetUp() override;
  // Saves `scan`, starts a model that loads it and shows its results view.
  void open(const zwil::ScanResult& scan, QSize size = {900, 720});

  // Groups 1...`groups` of identical files, each a keeper and `copies` others.
  zwil::ScanResult manyGroups(int groups, int copies) const;

  std::unique_ptr<zwil::BrumoModel> model;
  zwil::ThumbnailPool thumbnails;  // outlives the window's file lines
  std::unique_ptr<QWidget> window;
  zwil::ResultsView* view = nullptr;
};

}  // namespace testing_support
