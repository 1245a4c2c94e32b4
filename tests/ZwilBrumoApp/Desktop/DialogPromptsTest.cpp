// The real dialogs open over the application's window: the confirmation, and the folder chooser
// with its guidance readable inside it (above the folders) and the home folder to start from.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "ZwilBrumoApp/Desktop/DialogPrompts.h"
#include "support/TempHome.h"

namespace testing_support {
namespace {

class DialogPromptsTest : public ::testing::Test {
 protected:
  TempHome home;
  QWidget window;

  void SetUp() override {
    window.setObjectName(QStringLiteral("main"));
    window.setGeometry(300, 200, 900, 720);
    window.show();
  }

  // Runs `look` on the modal dialog as soon as it is open, then lets `close` end it.
  static void whenOpen(const std::function<void(QWidget*)>& look) {
    QTimer::singleShot(0, [look] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog) return whenOpen(look);
      look(dialog);
    });
  }
};

TEST_F(DialogPromptsTest, TheConfirmationOpensOverTheWindow) {
  const zwil::AppDialogs dialogs = zwil::realDialogs();
  bool seen = false;
  whenOpen([&](QWidget* dialog) {
    seen = true;
    auto* box = qobject_cast<QMessageBox*>(dialog);
    EXPECT_TRUE(box);
    EXPECT_EQ(dialog->parentWidget(), &window);
    // A question: no minimise or maximise button, only a close button beside its title.
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
      if (button->text() == "Cancel") button->click();
  });
  EXPECT_FALSE(
      dialogs.prompts.confirm({"Move 2 files to the Trash?", "You can undo.", "Move", "Cancel"}));
  EXPECT_TRUE(seen);
}

TEST_F(DialogPromptsTest, TheFolderChooserShowsItsGuidanceAndStartsAtHome) {
  const zwil::AppDialogs dialogs = zwil::realDialogs();
  const std::string guidance =
      "Choose folders to check for duplicates. Nothing is changed until you confirm.";
  bool seen = false;
  whenOpen([&](QWidget* dialog) {
    seen = true;
    auto* chooser = qobject_cast<QFileDialog*>(dialog);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(QDir(chooser->directory()).canonicalPath(), QDir(QDir::homePath()).canonicalPath());
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("guidance"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text().toStdString(), guidance);
    EXPECT_TRUE(label->isVisible());
    // Above everything else the dialog shows.
    for (QWidget* other : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == label || !other->isVisible()) continue;
      EXPECT_LE(label->geometry().bottom(), other->geometry().top())
          << other->metaObject()->className();
    }
    chooser->reject();
  });
  EXPECT_TRUE(dialogs.prompts.chooseFolders(guidance).empty());
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace testing_support
