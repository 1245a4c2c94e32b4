/*
 * Pins the application's style and font, then builds the results screen from a saved scan. The
 * order in open() matters: the scan is in the store before the model is made, since the model
 * loads it from there, and the view is built over that finished model.
 */
#include "ResultsFixtures.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <QVBoxLayout>

#include "OstraCore/VelmBrand.h"
#include "OstraUI/VelmRoot.h"

namespace testing_support {

void ResultsTest::SetUp() {
  // The look the pictures are judged in: one style and font whatever the machine has.
  static const bool styled = [] {
    // The static initialiser runs this block once per process, however many tests call SetUp.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    return true;
  }();
  (void)styled;
}

void ResultsTest::open(const zwil::ScanResult& scan, QSize size) {
  store().save(scan);
  model = makeModel();
  window = std::make_unique<QWidget>();
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(0, 0, 0, 0);
  // The raw pointer stays valid only as long as window, the view's parent, which deletes it.
  view = new zwil::ResultsView(*model, &thumbnails, window.get());
  column->addWidget(view);
  ostra::velmRoot(window.get(), ostra::VelmBrands::zwilbrumo());
  window->resize(size);
  window->show();
  settle();
}

zwil::ScanResult ResultsTest::manyGroups(int groups, int copies) const {
  std::vector<zwil::DupGroup> all;
  for (int n = 1; n <= groups; ++n) {
    // The text depends on n alone, so files match within a group and differ between groups.
    const std::string content = "content " + std::to_string(n);
    std::vector<zwil::FileEntry> others;
    for (int c = 1; c <= copies; ++c)
      others.push_back(file("copies" + std::to_string(c) + "/f" + std::to_string(n), content));
    all.push_back(group(n, file("keep/f" + std::to_string(n), content), std::move(others)));
  }
  return scanOf(std::move(all));
}

}  // namespace testing_support
