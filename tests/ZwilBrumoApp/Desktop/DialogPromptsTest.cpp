// The real dialogs open over the application's window: the confirmation, and the folder chooser
// with its guidance readable inside it (above the folders) and the home folder to start from.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OstraCore/OstraL.h"
#include "WindowGallery.h"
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

// Qt's own texts follow the window's language: the folder chooser's labels, buttons and places,
// and a text field's menu. Run in English and in Vietnamese; the pictures go to the gallery.
TEST_F(DialogPromptsTest, QtsOwnTextsFollowTheWindowsLanguage) {
  const bool vi = ostra::ostraIsVietnamese();
  const auto in = [vi](const char* english, const char* vietnamese) {
    return QString::fromUtf8(vi ? vietnamese : english);
  };
  const zwil::AppDialogs dialogs = zwil::realDialogs();
  bool seen = false;
  whenOpen([&](QWidget* dialog) {
    seen = true;
    auto* chooser = qobject_cast<QFileDialog*>(dialog);
    ASSERT_TRUE(chooser);
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>())
      if (label->isVisible()) labels << label->text();
    for (const QString& wanted : {in("Look in:", "Tìm trong:"), in("Directory:", "Thư mục:"),
                                  in("Files of type:", "Loại file:")})
      EXPECT_TRUE(labels.contains(wanted))
          << wanted.toStdString() << " among " << labels.join(" | ").toStdString();
    QStringList buttons;
    for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
      buttons << button->text();
    EXPECT_EQ(buttons.join(" | ").toStdString(),
              in("&Choose | Cancel", "&Chọn | Huỷ").toStdString());
    // The places beside the folders start with the computer.
    QStringList places;
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
      if (view->objectName() != QLatin1String("sidebar")) continue;
      for (int row = 0; row < view->model()->rowCount(); ++row)
        places << view->model()->index(row, 0).data().toString();
    }
    EXPECT_TRUE(places.contains(in("Computer", "Máy tính"))) << places.join(" | ").toStdString();
    std::printf("folder chooser: %s; %s; places %s\n", labels.join(" | ").toStdString().c_str(),
                buttons.join(" | ").toStdString().c_str(),
                places.join(" | ").toStdString().c_str());
    writeGalleryPng(dialog, "folder-chooser");
    chooser->reject();
  });
  EXPECT_TRUE(dialogs.prompts.chooseFolders("Choose folders.").empty());
  EXPECT_TRUE(seen);

  QLineEdit field(QStringLiteral("2024"));
  const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  QStringList items;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) items << action->text().section(QLatin1Char('\t'), 0, 0);
  EXPECT_EQ(items.join(" | ").toStdString(),
            in("&Undo | &Redo | Cu&t | &Copy | &Paste | Delete | Select All",
               "&Hoàn tác | &Làm lại | &Cắt | &Sao chép | &Dán | Xoá | Chọn tất cả")
                .toStdString());
  std::printf("a text field's menu: %s\n", items.join(" | ").toStdString().c_str());
  writeGalleryPng(menu.get(), "text-field-menu");
}

}  // namespace
}  // namespace testing_support
