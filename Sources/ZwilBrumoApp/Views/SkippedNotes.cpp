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
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

namespace {

// A symbol and a text that wraps, as one line of the notes.
QWidget* note(const char* symbol, const std::string& text, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  const QFont callout = ostra::velmFont(ostra::VelmTextStyle::callout);
  row->addWidget(new ostra::VelmSymbolView(symbol, callout.pixelSize(), callout.pixelSize() + 2, line),
                 0, Qt::AlignTop);
  auto* label = new ostra::VelmLabel(qs(text), callout, line);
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
  for (size_t i = 0; i < paths.size() && i < 10; ++i) shown << QString::fromUtf8(paths[i]);
  return shown.join(QLatin1Char('\n'));
}

SkippedNotes::SkippedNotes(const WalkStats& stats, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  if (!stats.unreadableFolders.empty()) {
    unreadable_ = note("exclamationmark.triangle",
                       ostra::ostraL("%@ folders couldn't be read, so they weren't checked.",
                                     "%1$@ thư mục không đọc được nên chưa được kiểm.",
                                     static_cast<int64_t>(stats.unreadableFolders.size())),
                       this);
    button_ = new QPushButton(qs(wording(platform::LinuxWording::kWindowOpenPrivacySettings)), unreadable_);
    button_->setFont(ostra::velmFont(ostra::VelmTextStyle::callout));
    const std::string first = stats.unreadableFolders.front().path;
    connect(button_, &QPushButton::clicked, this, [first] { FileLineActions::showInFolder(first); });
    static_cast<QHBoxLayout*>(unreadable_->layout())->addWidget(button_, 0, Qt::AlignVCenter);
    std::vector<std::string> paths;
    for (const UncheckedFolder& folder : stats.unreadableFolders) paths.push_back(folder.path);
    unreadable_->setToolTip(firstTen(paths));
    column->addWidget(unreadable_);
  }
  if (stats.skippedProjects > 0) {
    projects_ = note("hammer",
                     ostra::ostraL("%@ code project folders skipped on purpose — duplicates there are "
                                   "usually intentional.",
                                   "Đã bỏ qua %1$@ thư mục dự án code — file trùng ở đó thường là cố ý.",
                                   stats.skippedProjects),
                     this);
    projects_->setToolTip(firstTen(stats.projectFolders));
    column->addWidget(projects_);
  }
  if (stats.skippedCloudOnly > 0) {
    cloud_ = note("icloud",
                  ostra::ostraL("%@ iCloud files not on this Mac were skipped.",
                                "Bỏ qua %1$@ file iCloud chưa tải về máy.", stats.skippedCloudOnly),
                  this);
    column->addWidget(cloud_);
  }
  if (!unreadable_ && !projects_ && !cloud_) hide();
  refreshLook();
}

void SkippedNotes::refreshLook() {
  const ostra::VelmResolved resolved = ostra::velmResolve(this);
  colour(unreadable_, resolved.status(ostra::VelmStatusKind::warning));
  colour(projects_, resolved.semantic().secondary);
  colour(cloud_, resolved.semantic().secondary);
}

void SkippedNotes::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) refreshLook();
}

}  // namespace zwil
