#include "ZwilBrumoApp/Views/SkippedNotes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "OstraCore/OstraL.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSymbolView.h"
#include "ZwilBrumoApp/Model/AppWording.h"
#include "ZwilBrumoApp/Views/FileLineActions.h"
#include "ZwilBrumoApp/Views/FileLineText.h"
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

namespace {

using Reason = UncheckedFolder::Reason;

// Folders named under each note on folders not checked; the tooltip names ten.
constexpr std::size_t kNamedFolders = 3;
constexpr std::size_t kTooltipFolders = 10;

// The notes on folders not checked, in the order shown: the one the user can act on first.
constexpr Reason kReasonOrder[] = {Reason::unreadable, Reason::undecodable, Reason::tooLong,
                                   Reason::tooManyOpen, Reason::removed};

// What happened to `count` folders, in the interface language.
QString uncheckedText(Reason reason, int64_t count) {
  switch (reason) {
    case Reason::removed:
      return textL("%@ folders were removed during the scan, so they weren't checked.",
                   "%1$@ thư mục đã bị xoá trong lúc quét nên chưa được kiểm.", count);
    case Reason::undecodable:
      return textL(
          "%@ folders or files have names that aren't valid UTF-8, so they weren't "
          "checked.",
          "%1$@ thư mục hoặc file có tên không phải UTF-8 hợp lệ nên chưa được kiểm.", count);
    case Reason::tooLong:
      return textL("%@ folders have paths longer than the system allows, so they weren't checked.",
                   "%1$@ thư mục có đường dẫn dài hơn mức hệ thống cho phép nên chưa được kiểm.",
                   count);
    case Reason::tooManyOpen:
      return textL(
          "%@ folders couldn't be opened while too many files were open at once, so they "
          "weren't checked.",
          "%1$@ thư mục không mở được vì có quá nhiều tệp đang mở cùng lúc nên chưa được "
          "kiểm.",
          count);
    case Reason::unreadable: break;
  }
  return textL("%@ folders couldn't be read, so they weren't checked.",
               "%1$@ thư mục không đọc được nên chưa được kiểm.", count);
}

// A symbol and a text that wraps, as one line of the notes.
QWidget* note(const char* symbol, const QString& text, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  const QFont callout = ostra::velmFont(ostra::VelmTextStyle::callout);
  row->addWidget(new ostra::VelmSymbolView(symbol, callout.pixelSize(), callout.pixelSize() + 2, line),
                 0, Qt::AlignTop);
  auto* label = new ostra::VelmLabel(text, callout, line);
  label->setWordWrap(true);
  row->addWidget(label, 1);
  return line;
}

void colour(QWidget* line, const QColor& color) {
  if (!line) return;
  for (auto* label : line->findChildren<ostra::VelmLabel*>()) label->setColor(color);
  for (auto* symbol : line->findChildren<ostra::VelmSymbolView*>()) symbol->setColor(color);
}

}  // namespace

QString SkippedNotes::firstTen(const std::vector<std::string>& paths) {
  QStringList shown;
  for (size_t i = 0; i < paths.size() && i < kTooltipFolders; ++i) shown << qsShown(paths[i]);
  return shown.join(QLatin1Char('\n'));
}

SkippedNotes::SkippedNotes(const WalkStats& stats, QWidget* parent) : QWidget(parent) {
  connect(&reveal_, &FolderReveal::found, this, &FileLineActions::showInFolder);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  const QFont callout = ostra::velmFont(ostra::VelmTextStyle::callout);
  for (Reason reason : kReasonOrder) {
    std::vector<std::string> paths;
    for (const UncheckedFolder& folder : stats.unreadableFolders)
      if (folder.reason == reason) paths.push_back(folder.path);
    if (paths.empty()) continue;
    // The note counts the folders the list names, never the counter of everything skipped.
    auto* block = new QWidget(this);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    QWidget* heading = note("exclamationmark.triangle",
                            uncheckedText(reason, static_cast<int64_t>(paths.size())), block);
    lines->addWidget(heading);
    // Each named whole, shortened in the middle only to the width there is.
    auto* named = new QWidget(block);
    auto* namedLines = new QVBoxLayout(named);
    namedLines->setContentsMargins(callout.pixelSize() + 8, 0, 0, 0);
    namedLines->setSpacing(0);
    for (size_t i = 0; i < paths.size() && i < kNamedFolders; ++i) {
      auto* path = new FileLineText(qsShownFromHome(paths[i]), Qt::ElideMiddle, named);
      path->setFont(callout);
      namedLines->addWidget(path);
    }
    lines->addWidget(named);
    block->setToolTip(firstTen(paths));
    if (!button_) {
      first_ = paths.front();
      button_ = new QPushButton(textW(ViewWording::kWindowOpenPrivacySettings), heading);
      button_->setFont(callout);
      connect(button_, &QPushButton::clicked, this, [this] { reveal_.find(first_); });
      static_cast<QHBoxLayout*>(heading->layout())->addWidget(button_, 0, Qt::AlignVCenter);
    }
    unchecked_[static_cast<int>(reason)] = block;
    folders_[static_cast<int>(reason)] = named;
    column->addWidget(block);
  }
  if (stats.skippedProjects > 0) {
    projects_ = note("hammer",
                     textL("%@ code project folders skipped on purpose — duplicates there are "
                           "usually intentional.",
                           "Đã bỏ qua %1$@ thư mục dự án code — file trùng ở đó thường là cố ý.",
                           stats.skippedProjects),
                     this);
    projects_->setToolTip(firstTen(stats.projectFolders));
    column->addWidget(projects_);
  }
  if (stats.skippedCloudOnly > 0) {
    cloud_ = note("icloud",
                  textL("%@ iCloud files not on this Mac were skipped.",
                        "Bỏ qua %1$@ file iCloud chưa tải về máy.", stats.skippedCloudOnly),
                  this);
    column->addWidget(cloud_);
  }
  if (!button_ && !projects_ && !cloud_) hide();
  refreshLook();
}

void SkippedNotes::refreshLook() {
  const ostra::VelmResolved resolved = ostra::velmResolve(this);
  for (int i = 0; i < UncheckedFolder::kReasons; ++i) {
    colour(unchecked_[i], resolved.status(ostra::VelmStatusKind::warning));
    if (!folders_[i]) continue;
    for (auto* path : folders_[i]->findChildren<FileLineText*>()) {
      QPalette palette = path->palette();
      palette.setColor(QPalette::WindowText, resolved.semantic().secondary);
      path->setPalette(palette);
    }
  }
  colour(projects_, resolved.semantic().secondary);
  colour(cloud_, resolved.semantic().secondary);
}

void SkippedNotes::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) refreshLook();
}

}  // namespace zwil
