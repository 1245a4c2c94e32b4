// Buttons repeated on every row (a chosen folder's Remove, a group's and a line's buttons) as a
// screen reader reads them: each names or describes the folder, group or file it acts on, in the
// window's language. Runs in the English and the Vietnamese pass.
#include <QAccessible>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>
#include <string>

#include "AppFixtures.h"
#include "OstraCore/OstraL.h"
#include "ZwilBrumoApp/Views/FileLine.h"
#include "ZwilBrumoApp/Views/GroupRow.h"
#include "ZwilBrumoApp/Views/WelcomeView.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

struct Heard {
  std::string name;
  std::string description;
};

Heard heard(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  if (!face) return {"(no interface)", {}};
  return {face->text(QAccessible::Name).toStdString(),
          face->text(QAccessible::Description).toStdString()};
}

std::string said(bool vietnamese, const char* english, const char* vietnameseText) {
  return vietnamese ? vietnameseText : english;
}

class ListenerNamesTest : public AppTest {
 protected:
  fs::path homeFolder() const { return home.root() / "home"; }

  zwil::FileEntry atHome(const std::string& relative, const std::string& content) const {
    writeFile(homeFolder() / relative, content);
    return entryFor(homeFolder() / relative);
  }
};

TEST_F(ListenerNamesTest, RepeatedButtonsSayWhichFolderGroupOrFileTheyActOn) {
  const bool vi = ostra::ostraIsVietnamese();
  auto model = makeModel();

  // Two chosen folders of no card: each Remove names its folder, its path the description.
  zwil::WelcomeView welcome(*model);
  for (const char* name : {"Music Stuff", "Old Photos"}) {
    fs::create_directories(homeFolder() / name);
    model->session().toggleFolder((homeFolder() / name).string());
  }
  const QList<QWidget*> rows = welcome.extraRows();
  ASSERT_EQ(rows.size(), 2);
  const struct {
    const char* name;
    const char* path;
  } folders[] = {{"Music Stuff", "~/Music Stuff"}, {"Old Photos", "~/Old Photos"}};
  for (int i = 0; i < 2; ++i) {
    auto* remove = rows[i]->findChild<QToolButton*>(QStringLiteral("remove"));
    ASSERT_NE(remove, nullptr);
    const Heard got = heard(remove);
    EXPECT_EQ(got.name, (vi ? std::string("Bỏ ") : std::string("Remove ")) + folders[i].name);
    EXPECT_EQ(got.description, folders[i].path);
    std::printf("chosen folder's button: \"%s\" · \"%s\"\n", got.name.c_str(),
                got.description.c_str());
  }

  // Group 3 of three copies of beta.bin: its buttons and its lines' buttons.
  const zwil::FileEntry keeper = atHome("keep/beta.bin", "beta");
  const zwil::DupGroup group = testing_support::group(
      3, keeper, {atHome("copies/beta.bin", "beta"), atHome("more/beta.bin", "beta")});
  zwil::GroupRow row(model->scanSession(), group);
  const std::string groupText = said(vi, "#3, beta.bin, 3 copies", "#3, beta.bin, 3 bản");
  for (QPushButton* button : {row.selectExtrasButton(), row.keepAllButton()}) {
    const Heard got = heard(button);
    EXPECT_EQ(got.name, button->text().toStdString());
    EXPECT_EQ(got.description, groupText) << got.name;
    std::printf("group button: \"%s\" · \"%s\"\n", got.name.c_str(), got.description.c_str());
  }
  for (const zwil::FileEntry& file : {keeper, group.others[0]}) {
    zwil::FileLine line(model->scanSession(), file, group, nullptr);
    const std::string which = "beta.bin, " + zwil::FileLine::folderText(file.path).toStdString();
    for (QWidget* button :
         {static_cast<QWidget*>(line.keepOnlyButton()), static_cast<QWidget*>(line.openButton()),
          static_cast<QWidget*>(line.revealButton())}) {
      const Heard got = heard(button);
      EXPECT_FALSE(got.name.empty());
      EXPECT_EQ(got.description, which) << got.name;
      std::printf("line button: \"%s\" · \"%s\"\n", got.name.c_str(), got.description.c_str());
    }
  }
  EXPECT_EQ(zwil::FileLine::folderText(keeper.path).toStdString(), "~/keep");
}

}  // namespace
}  // namespace testing_support
