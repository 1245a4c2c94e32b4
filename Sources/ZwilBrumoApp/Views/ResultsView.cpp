#include "ZwilBrumoApp/Views/ResultsView.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "OstraCore/ByteFormat.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/VelmBanner.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmHero.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmPrimaryButton.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmResolved.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Views/BusyLine.h"
#include "ZwilBrumoApp/Views/CleanupDate.h"
#include "ZwilBrumoApp/Views/DamagedJournalsLine.h"
#include "ZwilBrumoApp/Views/FocusOrder.h"
#include "ZwilBrumoApp/Views/PhotosCard.h"
#include "ZwilBrumoApp/Views/ResultsFilter.h"
#include "ZwilBrumoApp/Views/ResultsGroupList.h"
#include "ZwilBrumoApp/Views/SkippedNotes.h"
#include "ZwilBrumoApp/Views/SummaryCard.h"
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

namespace {

QString cleanupTime(Date created) {
  const auto ms = static_cast<qint64>(millisOf(created));
  return cleanupDateText(QDateTime::fromMSecsSinceEpoch(ms).toLocalTime(), QLocale::system());
}

}  // namespace

ResultsView::ResultsView(BrumoModel& model, ThumbnailLoader* thumbnails, QWidget* parent)
    : QWidget(parent), model_(model), thumbnails_(thumbnails) {
  setObjectName(QStringLiteral("resultsView"));
  // With findings the group list is the one part that scrolls: the similar-photos banner above
  // the groups and the notes, the photo card and the last-cleanup bar below them scroll with
  // them, while the summary, the filter, the selection bar and the status stay; the groups get
  // the height the window leaves. Without findings there is no list, and the screen scrolls as
  // a page when the window is too short for it. Either way the window never has to grow.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  page_ = new QScrollArea(this);
  page_->setObjectName(QStringLiteral("resultsPage"));
  page_->setWidgetResizable(true);
  page_->setFrameShape(QFrame::NoFrame);
  page_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page_->viewport()->setAutoFillBackground(false);
  outer->addWidget(page_);
  pageContent_ = new QWidget;
  pageContent_->setAutoFillBackground(false);
  page_->setWidget(pageContent_);
  column_ = new QVBoxLayout(pageContent_);
  column_->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column_->setSpacing(kSpacing);

  statusHolder_ = new QWidget(pageContent_);
  statusSlot_ = new QVBoxLayout(statusHolder_);
  statusSlot_->setContentsMargins(0, 0, 0, 0);
  photosCard_ = new PhotosCard(model_.photos(), pageContent_);

  undoBar_ = new QWidget(pageContent_);
  auto* undoRow = new QHBoxLayout(undoBar_);
  undoRow->setContentsMargins(0, 0, 0, 0);
  undoText_ = new QLabel(undoBar_);
  undoText_->setFont(ostra::velmFont(ostra::VelmTextStyle::callout));
  undoText_->setWordWrap(true);
  undoButton_ = new QPushButton(qs(ostra::ostraL("Undo", "Hoàn tác")), undoBar_);
  undoRow->addWidget(undoText_, 1);
  undoRow->addWidget(undoButton_);
  // The cleanup the bar shows, by its id: another program may have cleaned since.
  connect(undoButton_, &QPushButton::clicked, this, [this] {
    if (const CleanupJournal* last = model_.cleanup().lastCleanup())
      model_.cleanup().undo(last->id);
  });

  // What follows the findings and the status: the skipped notes (index 0, replaced with each
  // result), the photo card, the last-cleanup bar and the line naming damaged journals; in the
  // group list when there is one.
  footer_ = new QWidget(pageContent_);
  footerColumn_ = new QVBoxLayout(footer_);
  footerColumn_->setContentsMargins(0, 0, 0, 0);
  footerColumn_->setSpacing(kSpacing);
  footerColumn_->addWidget(new QWidget(footer_));
  footerColumn_->addWidget(photosCard_);
  footerColumn_->addWidget(undoBar_);
  footerColumn_->addWidget(new DamagedJournalsLine(model_.cleanup(), footer_));

  // Content (index 0) is replaced with each result; the footer (index 2) goes into its list.
  column_->addWidget(new QWidget(pageContent_));
  column_->addWidget(statusHolder_);
  column_->addWidget(footer_);
  column_->addStretch(0);

  auto* trashShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this);
  connect(trashShortcut, &QShortcut::activated, this, [this] {
    if (trashButton_ && trashButton_->isEnabled()) model_.cleanup().trashSelected();
  });

  connect(&model_.scanSession(), &ScanSession::resultChanged, this, &ResultsView::rebuild);
  connect(&model_.scanSession(), &ScanSession::removeChanged, this, &ResultsView::refreshSelection);
  connect(&model_.scanSession(), &ScanSession::statusChanged, this, &ResultsView::refreshStatus);
  connect(&model_.cleanup(), &CleanupController::busyChanged, this, &ResultsView::refreshStatus);
  connect(&model_.cleanup(), &CleanupController::historyChanged, this, &ResultsView::refreshUndo);
  connect(&model_.photos(), &PhotoController::scanChanged, this, &ResultsView::refreshPhotos);
  connect(&model_.photos(), &PhotoController::busyChanged, this, &ResultsView::refreshPhotos);
  connect(&model_.photos(), &PhotoController::statusChanged, this, &ResultsView::refreshPhotos);
  rebuild();
  refreshStatus();
  refreshPhotos();
  refreshUndo();
}

bool ResultsView::focusNextPrevChild(bool next) {
  return FocusOrder::move(window(), next) || QWidget::focusNextPrevChild(next);
}

void ResultsView::rebuild() {
  // The footer outlives the list that shows it.
  if (list_) {
    list_->setFooter(nullptr);
    column_->insertWidget(2, footer_);
    footer_->show();
  }
  emptyHero_ = nullptr;
  scanOther_ = nullptr;
  summary_ = nullptr;
  filter_ = nullptr;
  similarBanner_ = nullptr;
  list_ = nullptr;
  selectionText_ = nullptr;
  trashButton_ = nullptr;
  // Later, not now: the press that changed the result may come from inside them.
  for (QBoxLayout* layout : {static_cast<QBoxLayout*>(column_), static_cast<QBoxLayout*>(footerColumn_)}) {
    QLayoutItem* item = layout->takeAt(0);
    item->widget()->hide();
    item->widget()->deleteLater();
    delete item;
  }
  content_ = new QWidget(pageContent_);
  const std::optional<ScanResult>& result = model_.scanSession().result();
  skipped_ = new SkippedNotes(result ? result->stats : WalkStats{}, footer_);
  column_->insertWidget(0, content_);
  footerColumn_->insertWidget(0, skipped_);
  if (result && !result->groups.empty()) buildFindings();
  else buildEmpty();
  // The group list takes the height; without it the elements stay at the top.
  const bool findings = list_ != nullptr;
  if (findings) {
    column_->removeWidget(footer_);
    list_->setFooter(footer_);
  }
  column_->setStretch(0, findings ? 1 : 0);
  column_->setStretch(column_->count() - 1, findings ? 0 : 1);
}

void ResultsView::buildEmpty() {
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 30, 0, 0);
  column->setSpacing(16);
  const int64_t files =
      model_.scanSession().result() ? model_.scanSession().result()->stats.files : 0;
  emptyHero_ = new ostra::VelmHero(
      qs(ostra::ostraL("No duplicates found", "Không có file trùng")),
      qs(ostra::ostraL("Checked %@ files. Your folders are tidy. 🎉",
                       "Đã kiểm %1$@ file. Thư mục của bạn gọn gàng. 🎉", files)),
      {.systemImage = "checkmark.seal.fill", .size = 72}, content_);
  scanOther_ = new ostra::VelmPrimaryButton(
      qs(ostra::ostraL("Scan Other Folders", "Quét thư mục khác")), {}, content_);
  connect(scanOther_, &ostra::VelmPrimaryButton::clicked, this,
          [this] { model_.scanSession().newScan(); });
  // Centred by equal stretches: an aligned item would lose the subtitle's wrapped height.
  auto* heroLine = new QHBoxLayout;
  heroLine->addStretch(1);
  heroLine->addWidget(emptyHero_, 2);
  heroLine->addStretch(1);
  column->addLayout(heroLine);
  column->addWidget(scanOther_, 0, Qt::AlignHCenter);
}

void ResultsView::buildFindings() {
  const ScanResult& result = *model_.scanSession().result();
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kSpacing);

  summary_ = new SummaryCard(
      model_.scanSession(), [this] { model_.smartClean(); }, result, content_);
  column->addWidget(summary_);

  auto* filterLine = new QHBoxLayout;
  filter_ = new ResultsFilter(model_.scanSession(), content_);
  filterLine->addWidget(filter_, 1);
  filterLine->addStretch(0);
  column->addLayout(filterLine);

  const bool anySimilar = std::any_of(result.groups.begin(), result.groups.end(), [](const DupGroup& g) {
    return g.kind == DupGroup::Kind::similar;
  });
  if (anySimilar) {
    similarBanner_ = new ostra::VelmBanner(
        ostra::VelmStatusKind::info,
        qs(ostra::ostraL("Similar photos are not selected", "Ảnh gần giống không được chọn sẵn")),
        qs(ostra::ostraL(
            "Tick the ones you want to remove — bursts and edits are often kept on purpose.",
            "Hãy tick ảnh muốn bỏ — ảnh chụp liên tiếp, bản đã chỉnh thường được giữ có chủ ý.")),
        std::nullopt, content_);
  }

  list_ = new ResultsGroupList(model_.scanSession(), thumbnails_, content_);
  // The list takes the height there is: its own wish for more does not count.
  list_->setMinimumHeight(kListGiveWay);
  list_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  list_->setHeader(similarBanner_);
  column->addWidget(list_, 1);

  auto* bar = new QHBoxLayout;
  selectionText_ = new ostra::VelmLabel({}, ostra::velmFont(ostra::VelmTextStyle::body, QFont::DemiBold),
                                        content_);
  selectionText_->setWordWrap(true);
  trashButton_ = new ostra::VelmPrimaryPushButton(
      qs(ostra::ostraL("Move Selected to Trash", "Chuyển file đã chọn vào Thùng rác")), content_);
  connect(trashButton_, &QPushButton::clicked, this, [this] { model_.cleanup().trashSelected(); });
  bar->addWidget(selectionText_, 1);
  bar->addWidget(trashButton_);
  column->addLayout(bar);
  refreshSelection();
}

void ResultsView::refreshSelection() {
  if (!selectionText_) return;
  selectionText_->setText(
      qs(ostra::ostraL("Selected: %@ files · %@", "Đã chọn: %1$@ file · %2$@",
                       static_cast<int64_t>(model_.scanSession().remove().size()),
                       ostra::ostraBytes(model_.scanSession().selectedBytes()))));
  trashButton_->setEnabled(!model_.scanSession().remove().empty());
}

void ResultsView::refreshStatus() {
  for (QWidget* old : {static_cast<QWidget*>(statusBanner_), static_cast<QWidget*>(busyLine_)}) {
    if (!old) continue;
    old->hide();
    old->deleteLater();
  }
  statusBanner_ = nullptr;
  busyLine_ = nullptr;
  // An empty holder would still take its share of the spacing.
  statusHolder_->setVisible(!model_.scanSession().status().empty());
  if (model_.scanSession().status().empty()) return;
  // While files move the line tells what moves, with a turning spinner; otherwise it warns.
  if (model_.cleanup().busy()) {
    busyLine_ = new BusyLine(qs(model_.scanSession().status()));
    statusSlot_->addWidget(busyLine_);
    return;
  }
  statusBanner_ =
      new ostra::VelmBanner(ostra::VelmStatusKind::warning, qs(model_.scanSession().status()));
  statusSlot_->addWidget(statusBanner_);
}

void ResultsView::refreshPhotos() { photosCard_->setVisible(PhotosCard::due(model_.photos())); }

void ResultsView::refreshUndo() {
  const CleanupJournal* latest = model_.cleanup().lastCleanup();
  undoBar_->setVisible(latest != nullptr);
  if (!latest) return;
  std::string line = ostra::ostraL(
      "Last cleanup: %@ files, %@", "Lần dọn gần nhất: %1$@ file, %2$@",
      static_cast<int64_t>(latest->moves.size()), cleanupTime(latest->created).toStdString());
  if (latest->endedEarly) line += ". " + CleanupController::endedEarlyNote();
  undoText_->setText(qs(line));
  QPalette p = undoText_->palette();
  p.setColor(QPalette::WindowText, ostra::velmResolve(this).semantic().secondary);
  undoText_->setPalette(p);
}

}  // namespace zwil
