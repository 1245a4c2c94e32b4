/*
 * Supplies the functions through which the model puts questions to the user. realDialogs hands out
 * the file's local functions, each of which builds its dialog on the stack, runs it modally and
 * reads the answer before the dialog is destroyed. The two photo questions fill a Confirmation and
 * end in the same confirm as the others, but reach it through GuiHop::ask, while confirm and
 * chooseFolders open their dialog on the thread that calls them.
 */
#include "ZwilBrumoApp/Desktop/DialogPrompts.h"

#include <algorithm>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

#include "OstraCore/OstraL.h"
#include "Platform/PhotoGrant.h"
#include "ZwilBrumoApp/Model/GuiHop.h"
#include "ZwilBrumoApp/Model/QtText.h"
#include "ZwilBrumoApp/Views/MainWindow.h"

namespace zwil {

namespace {

using ostra::ostraL;

// Puts `label` above everything the dialog's grid holds.
void putOnTop(QDialog& dialog, QWidget* label) {
  // With any layout but a grid the dialog stays as it is, and the label gets no place in the
  // layout.
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!grid) return;
  struct Placed {
    QLayoutItem* item;
    int row, column, rows, columns;
  };
  std::vector<Placed> placed;
  // A grid layout cannot insert a row, so it is emptied and refilled. The position is read before
  // takeAt, since index 0 means the next item afterwards.
  while (grid->count() > 0) {
    Placed p{};
    grid->getItemPosition(0, &p.row, &p.column, &p.rows, &p.columns);
    p.item = grid->takeAt(0);
    placed.push_back(p);
  }
  // The label spans the full width: an item in column 1 that is 2 columns wide makes this 3.
  int columns = 1;
  for (const Placed& p : placed) columns = std::max(columns, p.column + p.columns);
  grid->addWidget(label, 0, 0, 1, columns);
  // addItem gives the grid back the ownership that takeAt released; an item from row 0 lands in
  // row 1.
  for (const Placed& p : placed) grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
}

bool confirm(const Confirmation& question) {
  QMessageBox box(MainWindow::find());
  // A question to answer, not a window to keep: a title and a close button, no minimise or
  // maximise.
  box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint);
  box.setIcon(QMessageBox::Warning);
  box.setText(qs(question.message));
  box.setInformativeText(qs(question.informative));
  QPushButton* yes = box.addButton(qs(question.confirmButton), QMessageBox::AcceptRole);
  box.addButton(qs(question.cancelButton), QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.exec();
  // Cancel, Escape and the title bar's close button leave another button than `yes` as the clicked
  // one, so they count as no.
  return box.clickedButton() == yes;
}

std::vector<std::string> chooseFolders(const std::string& message) {
  // Qt's own dialog: the native ones choose a single folder only. Its title bar is too narrow
  // for the guidance, which goes on top of the dialog instead; it starts at home.
  QFileDialog dialog(MainWindow::find(), QApplication::applicationName(), QDir::homePath());
  dialog.setFileMode(QFileDialog::Directory);
  // This has to precede the changes below: the grid and the views they touch belong to the widget
  // version of the dialog, which a native one does not have.
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  auto* guidance = new QLabel(qs(message), &dialog);
  guidance->setObjectName(QStringLiteral("guidance"));
  guidance->setWordWrap(true);
  putOnTop(dialog, guidance);
  // Directory mode selects one entry at a time, so the views are widened after setFileMode.
  for (auto* view : dialog.findChildren<QListView*>())
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (auto* view : dialog.findChildren<QTreeView*>())
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  std::vector<std::string> chosen;
  if (dialog.exec() != QDialog::Accepted) return chosen;
  // encodeName gives the bytes the file system uses for the name, which is the form the rest of
  // the program takes paths in.
  for (const QString& folder : dialog.selectedFiles()) chosen.push_back(QFile::encodeName(folder).toStdString());
  return chosen;
}

platform::PhotoAccess askPhotoAccess() {
  // False means either a refusal or that nobody could be asked, which is why nobodyCanSee is
  // checked again below.
  const bool allowed = GuiHop::ask(
      [] {
        // A modal box that nobody sees would wait for its answer forever.
        if (nobodyCanSee()) return false;
        Confirmation question;
        question.message = ostraL("Allow ZwilBrumo to use your photo library?",
                                  "Cho phép ZwilBrumo dùng thư viện ảnh của bạn?");
        question.informative = ostraL(
            "ZwilBrumo reads the photos in your Pictures folder to find duplicates. It changes nothing "
            "without asking you.",
            "ZwilBrumo đọc ảnh trong thư mục Ảnh để tìm ảnh trùng. Không thay đổi gì khi chưa hỏi bạn.");
        question.confirmButton = ostraL("Allow Full Access", "Cho phép truy cập đầy đủ");
        question.cancelButton = ostraL("Don't Allow", "Không cho phép");
        return confirm(question);
      },
      false);
  if (allowed) return platform::PhotoAccess::authorized;
  // Unseen, the question stays open for the next time; a refusal is recorded.
  return nobodyCanSee() ? platform::PhotoAccess::notDetermined : platform::PhotoAccess::denied;
}

bool confirmPhotoDeletion(const std::vector<std::string>& paths) {
  // The question needs only the number of paths, so the lambda carries the count and not the list.
  return GuiHop::ask(
      [count = paths.size()] {
        if (nobodyCanSee()) return false;
        Confirmation question;
        question.message = ostraL("Move %@ photos to the Trash?", "Chuyển %1$@ ảnh vào Thùng rác?", count);
        question.informative = ostraL("You can restore them from the Trash until you empty it.",
                                      "Bạn có thể khôi phục từ Thùng rác cho tới khi đổ Thùng rác.");
        question.confirmButton = ostraL("Move to Trash", "Chuyển vào Thùng rác");
        question.cancelButton = ostraL("Cancel", "Huỷ");
        return confirm(question);
      },
      false);
}

}  // namespace

AppDialogs realDialogs() {
  AppDialogs dialogs;
  dialogs.prompts.confirm = confirm;
  dialogs.prompts.chooseFolders = chooseFolders;
  dialogs.prompts.beep = [] { QApplication::beep(); };
  // Filled by position: the access question first, the deletion question second.
  dialogs.prompts.photos = {askPhotoAccess, confirmPhotoDeletion};
  return dialogs;
}

}  // namespace zwil
