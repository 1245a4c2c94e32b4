/*
 * Offers the model's questions as modal Qt dialogs without a parent window. dialogPrompts returns
 * the local functions as a Prompts value, and each call builds its dialog, blocks in exec until
 * the user answers and returns the result.
 */
#include "ZwilBrumoApp/DialogPrompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

namespace zwil {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool confirm(const Confirmation& question) {
  QMessageBox box;
  box.setIcon(QMessageBox::Warning);
  box.setText(qs(question.message));
  box.setInformativeText(qs(question.informative));
  QPushButton* yes = box.addButton(qs(question.confirmButton), QMessageBox::AcceptRole);
  box.addButton(qs(question.cancelButton), QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.exec();
  // Dismissing the box in any way other than the confirm button counts as no.
  return box.clickedButton() == yes;
}

std::vector<std::string> chooseFolders(const std::string& message) {
  // Qt's own dialog: the native ones choose a single folder only.
  QFileDialog dialog(nullptr, qs(message));
  dialog.setFileMode(QFileDialog::Directory);
  // The views searched for below exist only in Qt's own dialog, so this comes first.
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  // Directory mode allows one selected entry; both the list and the tree view are changed because
  // the user can switch between them.
  for (auto* view : dialog.findChildren<QListView*>())
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (auto* view : dialog.findChildren<QTreeView*>())
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  std::vector<std::string> chosen;
  // A cancelled dialog gives an empty list.
  if (dialog.exec() != QDialog::Accepted) return chosen;
  for (const QString& folder : dialog.selectedFiles()) chosen.push_back(QFile::encodeName(folder).toStdString());
  return chosen;
}

}  // namespace

Prompts dialogPrompts() {
  Prompts prompts;
  prompts.confirm = confirm;
  prompts.chooseFolders = chooseFolders;
  prompts.beep = [] { QApplication::beep(); };
  return prompts;
}

}  // namespace zwil
