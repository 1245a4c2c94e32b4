#include "ZwilBrumoApp/Views/WelcomeView.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "OstraUI/VelmBanner.h"
#include "OstraUI/VelmCard.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmHero.h"
#include "OstraUI/VelmPrimaryButton.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSurface.h"
#include "OstraUI/VelmSymbolView.h"
#include "OstraUI/VelmSymbols.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Views/BusyLine.h"
#include "ZwilBrumoApp/Views/DamagedJournalsLine.h"
#include "ZwilBrumoApp/Views/FocusOrder.h"
#include "ZwilBrumoApp/Views/PhotosCard.h"
#include "ZwilBrumoApp/Views/SecondaryLabel.h"
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

namespace {

using ViewWording::kWindowChooseSomething;
using ViewWording::kWindowFolderUnlisted;
using ViewWording::kWindowPermissionNote;
using ViewWording::kWindowPhotoLibrary;

constexpr const char* kCardSymbols[] = {"arrow.down.circle", "menubar.dock.rectangle", "doc.text"};

// `widget` centred in a row as wide as offered, itself at most `maxWidth` wide.
QWidget* capped(QWidget* widget, int maxWidth, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  widget->setMaximumWidth(maxWidth);
  widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
  layout->addStretch(1);
  layout->addWidget(widget, 1000);
  layout->addStretch(1);
  return row;
}

// A button that reads as a link: the brand's tint, no frame, kept in step with the appearance.
class LinkButton : public QPushButton {
 public:
  LinkButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFont(ostra::velmFont(ostra::VelmTextStyle::callout));
    // The padding is the focus ring's room.
    setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 4px; }"));
    refreshLook();
  }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) refreshLook();
    QPushButton::changeEvent(event);
  }

 private:
  void refreshLook() {
    const QColor tint = ostra::velmResolve(this).tint();
    QPalette p = palette();
    if (p.color(QPalette::ButtonText) == tint) return;
    p.setColor(QPalette::ButtonText, tint);
    setPalette(p);
  }
};

QPushButton* linkButton(const QString& title, QWidget* parent) { return new LinkButton(title, parent); }

QString countText(const std::optional<int64_t>& count) {
  if (!count) return textW(kWindowFolderUnlisted);
  return textL("%@ items", "%1$@ mục", *count);
}

}  // namespace

WelcomeView::WelcomeView(BrumoModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("welcomeView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll_);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  scroll_->setWidget(content);
  scroll_->viewport()->setAutoFillBackground(false);
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(24, 24 + 8, 24, 24);
  column_->setSpacing(20);

  // Hero.
  auto* hero = new ostra::VelmHero(
      textL("Find duplicate files and photos", "Tìm file và ảnh trùng"),
      textL("Pick where to look. Nothing changes until you confirm — and every cleanup can be undone.",
            "Chọn nơi cần tìm. Không có gì thay đổi cho tới khi bạn xác nhận — và mọi lần dọn đều "
            "hoàn tác được."),
      {.appIcon = true, .size = 72}, content);
  column_->addWidget(capped(hero, ostra::VelmHero::kMaximumWidth, content));

  addCards(content);

  // Further folders.
  extras_ = new QWidget(content);
  auto* extrasLayout = new QVBoxLayout(extras_);
  extrasLayout->setContentsMargins(0, 0, 0, 0);
  extrasLayout->setSpacing(6);
  column_->addWidget(capped(extras_, kColumnWidth, content));
  addLinks(content);
  addOptions(content);
  addScanButton(content);
  addStatusRows(content);
  addAssurances(content);
  column_->addStretch(1);

  connect(&model_.session(), &Session::foldersChanged, this, &WelcomeView::refreshFolders);
  connect(&model_.photos(), &PhotoController::includePhotosChanged, this,
          &WelcomeView::refreshFolders);
  connect(&model_.photos(), &PhotoController::scanChanged, this, &WelcomeView::refreshPhotos);
  connect(&model_.photos(), &PhotoController::busyChanged, this, &WelcomeView::refreshPhotos);
  connect(&model_.photos(), &PhotoController::statusChanged, this, &WelcomeView::refreshPhotos);
  connect(&model_.scanSession(), &ScanSession::statusChanged, this, &WelcomeView::refreshStatus);
  connect(&model_.cleanup(), &CleanupController::busyChanged, this, &WelcomeView::refreshStatus);
  connect(&model_.quick(), &QuickFolders::changed, this, [this] {
    refreshCards();
    refreshFolders();
  });
  refreshFolders();
  refreshPhotos();
  refreshStatus();
}

void WelcomeView::addCards(QWidget* content) {
  // Cards: Downloads, Desktop, Documents, then the photo library.
  auto* grid = new QWidget(content);
  grid_ = new QGridLayout(grid);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(12);
  // The folders' paths and counts come from the model's count on a worker (refreshCards).
  const std::vector<std::string> labels = zwil::QuickFolders::labels();
  for (std::size_t i = 0; i < 3 && i < labels.size(); ++i) {
    auto* card = new ostra::VelmCard(qs(labels[i]), QString(), kCardSymbols[i],
                                     ostra::VelmCardLayout::across, grid);
    connect(card, &ostra::VelmCard::clicked, this, [this, i] {
      if (i < cardFolders_.size()) model_.session().toggleFolder(cardFolders_[i]);
    });
    cards_.push_back(card);
  }
  auto* photos =
      new ostra::VelmCard(textW(kWindowPhotoLibrary),
                          textL("Identical and similar photos", "Ảnh giống hệt và gần giống"),
                          "photo.on.rectangle.angled", ostra::VelmCardLayout::across, grid);
  connect(photos, &ostra::VelmCard::clicked, this,
          [this] { model_.photos().setIncludePhotos(!model_.photos().includePhotos()); });
  cards_.push_back(photos);
  for (ostra::VelmCard* card : cards_)
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  grid_->setColumnStretch(0, 1);
  grid_->setColumnStretch(1, 1);
  refreshCards();
  column_->addWidget(capped(grid, kColumnWidth, content));
}

void WelcomeView::addLinks(QWidget* content) {
  // Links.
  auto* links = new QHBoxLayout;
  links->setSpacing(16);
  otherFolder_ = linkButton(textL("Other Folder…", "Thư mục khác…"), content);
  otherFolder_->setObjectName(QStringLiteral("otherFolder"));
  connect(otherFolder_, &QPushButton::clicked, this, [this] { model_.session().addFolder(); });
  optionsLink_ = linkButton(textL("Options…", "Tuỳ chọn…"), content);
  optionsLink_->setObjectName(QStringLiteral("optionsLink"));
  links->addStretch(1);
  links->addWidget(otherFolder_);
  links->addWidget(optionsLink_);
  links->addStretch(1);
  column_->addLayout(links);
}

void WelcomeView::addOptions(QWidget* content) {
  // Options, closed each time the screen is made.
  options_ = new ostra::VelmSurface(12, content);
  auto* optionsLayout = new QVBoxLayout(options_);
  optionsLayout->setContentsMargins(14, 14, 14, 14);
  optionsLayout->setSpacing(8);
  similar_ = new QCheckBox(textL("Also find similar photos in folders", "Tìm cả ảnh gần giống trong thư mục"), options_);
  similar_->setChecked(model_.session().similar());
  connect(similar_, &QCheckBox::toggled, this,
          [this](bool on) { model_.session().setSimilar(on); });
  // Shown as the model says, without writing it back.
  connect(&model_.session(), &Session::similarChanged, this, [this] {
    const QSignalBlocker quiet(similar_);
    similar_->setChecked(model_.session().similar());
  });
  // As wide as its box and text: the focus ring goes round them.
  optionsLayout->addWidget(similar_, 0, Qt::AlignLeft);
  auto* sizeRow = new QHBoxLayout;
  auto* sizeLabel = new QLabel(textL("Ignore files under", "Bỏ qua file dưới"), options_);
  sizeRow->addWidget(sizeLabel);
  minSize_ = new QLineEdit(options_);
  minSize_->setObjectName(QStringLiteral("minSize"));
  // The label is its relation for a screen reader; the name carries the unit shown after it.
  sizeLabel->setBuddy(minSize_);
  minSize_->setAccessibleName(textL("Ignore files under (MB)", "Bỏ qua file dưới (MB)"));
  minSize_->setFixedWidth(60);
  // Text that does not read as a number in the user's format keeps the stored value.
  connect(minSize_, &QLineEdit::textEdited, this, [this](const QString& text) {
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    if (ok) model_.session().setMinSizeMB(value);
  });
  connect(minSize_, &QLineEdit::editingFinished, this, &WelcomeView::refreshMinSize);
  connect(&model_.session(), &Session::minSizeMBChanged, this, [this] {
    if (!minSize_->hasFocus()) refreshMinSize();
  });
  refreshMinSize();
  sizeRow->addWidget(minSize_);
  sizeRow->addWidget(new QLabel(QStringLiteral("MB"), options_));
  sizeRow->addStretch(1);
  optionsLayout->addLayout(sizeRow);
  auto* yearRow = new QHBoxLayout;
  auto* yearLabel = new QLabel(textL("Photos from year", "Ảnh của năm"), options_);
  yearRow->addWidget(yearLabel);
  year_ = new QLineEdit(qs(model_.photos().year()), options_);
  year_->setObjectName(QStringLiteral("photoYear"));
  yearLabel->setBuddy(year_);
  year_->setAccessibleName(yearLabel->text());
  // Read when the field is empty: what an empty year means.
  year_->setAccessibleDescription(textL("Empty for all years", "Để trống cho mọi năm"));
  year_->setFixedWidth(70);
  year_->setPlaceholderText(textL("all", "tất cả"));
  connect(year_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.photos().setYear(text.toStdString()); });
  yearRow->addWidget(year_);
  yearRow->addStretch(1);
  optionsLayout->addLayout(yearRow);
  column_->addWidget(capped(options_, kColumnWidth, content));
  options_->parentWidget()->hide();
  connect(optionsLink_, &QPushButton::clicked, this, [this] {
    showOptions_ = !showOptions_;
    options_->parentWidget()->setVisible(showOptions_);
    optionsLink_->setText(showOptions_ ? textL("Hide Options", "Ẩn tuỳ chọn") : textL("Options…", "Tuỳ chọn…"));
  });
}

void WelcomeView::addScanButton(QWidget* content) {
  // Scan, also on Return.
  scan_ = new ostra::VelmPrimaryButton(textL("Scan", "Quét"), {.systemImage = "magnifyingglass"},
                                       content);
  connect(scan_, &ostra::VelmPrimaryButton::clicked, this, [this] { model_.scanSelected(); });
  scan_->setObjectName(QStringLiteral("scan"));
  // Centred by equal stretches: an aligned item would lose the wrapped height of the reason
  // shown below the button while nothing is chosen.
  auto* scanLine = new QHBoxLayout;
  scanLine->addStretch(1);
  scanLine->addWidget(scan_);
  scanLine->addStretch(1);
  column_->addLayout(scanLine);
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
      if (scan_->button()->isEnabled()) scan_->button()->click();
    });
  }
}

void WelcomeView::addStatusRows(QWidget* content) {
  photosCard_ = new PhotosCard(model_.photos(), content);
  column_->addWidget(capped(photosCard_, kColumnWidth, content));
  bannerSlot_ = new QWidget(content);
  auto* bannerLayout = new QVBoxLayout(bannerSlot_);
  bannerLayout->setContentsMargins(0, 0, 0, 0);
  column_->addWidget(capped(bannerSlot_, kColumnWidth, content));
  auto* damaged = capped(new DamagedJournalsLine(model_.cleanup(), content), kColumnWidth, content);
  column_->addWidget(damaged);
  // The row goes with its line: an empty row would still take its share of the spacing.
  const auto refreshDamaged = [this, damaged] {
    damaged->setVisible(!model_.cleanup().damagedNote().empty());
  };
  connect(&model_.cleanup(), &CleanupController::historyChanged, damaged, refreshDamaged);
  refreshDamaged();
}

void WelcomeView::addAssurances(QWidget* content) {
  // Assurances.
  auto* assurances = new QHBoxLayout;
  assurances->setSpacing(18);
  assurances->addStretch(1);
  const struct {
    QString text;
    const char* symbol;
  } promises[] = {{textL("Files go to the Trash", "File chỉ vào Thùng rác"), "arrow.uturn.backward.circle"},
                  {textL("One copy always kept", "Luôn giữ 1 bản"), "checkmark.seal"},
                  {textL("Code & system folders skipped", "Bỏ qua thư mục code & hệ thống"), "lock.shield"}};
  for (const auto& promise : promises) {
    auto* item = new QHBoxLayout;
    item->setSpacing(4);
    auto* symbol = new ostra::VelmSymbolView(promise.symbol, 13, 16, content);
    symbol->setColor(ostra::velmResolve(content).semantic().secondary);
    item->addWidget(symbol);
    item->addWidget(new SecondaryLabel(promise.text, ostra::velmFont(ostra::VelmTextStyle::callout), content));
    assurances->addLayout(item);
  }
  assurances->addStretch(1);
  column_->addLayout(assurances);

  auto* note = new SecondaryLabel(textW(kWindowPermissionNote), ostra::velmFont(ostra::VelmTextStyle::callout), content);
  note->setObjectName(QStringLiteral("permissionNote"));
  note->setWordWrap(true);
  note->setAlignment(Qt::AlignHCenter);
  column_->addWidget(capped(note, kNoteWidth, content));
}

QString WelcomeView::shownPath(const std::string& folder) { return qsShownFromHome(folder); }

QList<QWidget*> WelcomeView::extraRows() const {
  return extras_->findChildren<QWidget*>(QStringLiteral("extraFolder"), Qt::FindDirectChildrenOnly);
}

void WelcomeView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  model_.defaultFolder().offer();
}

void WelcomeView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Back in the window after working elsewhere: the folders may have changed meanwhile.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) model_.quick().refresh();
}

bool WelcomeView::focusNextPrevChild(bool next) {
  return FocusOrder::move(window(), next) || QWidget::focusNextPrevChild(next);
}

void WelcomeView::refreshCards() {
  // The folders there when last read, filled row by row with the photo library card last. Until
  // the first read none is offered: a card is only offered for a folder known to be there.
  const auto& facts = model_.quick().facts();
  cardFolders_.clear();
  for (std::size_t i = 0; i + 1 < cards_.size() && i < facts.size(); ++i)
    cardFolders_.push_back(facts[i].folder);
  for (ostra::VelmCard* card : cards_) grid_->removeWidget(card);
  int at = 0;
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    const bool folderCard = i + 1 < cards_.size();
    const bool offered = !folderCard || (i < facts.size() && facts[i].isFolder);
    cards_[i]->setVisible(offered);
    if (!offered) continue;
    if (folderCard) cards_[i]->setSubtitle(countText(facts[i].count));
    grid_->addWidget(cards_[i], at / 2, at % 2);
    ++at;
  }
}

void WelcomeView::refreshFolders() {
  const auto& chosen = model_.session().folders();
  for (std::size_t i = 0; i < cardFolders_.size(); ++i) {
    cards_[i]->setSelected(std::find(chosen.begin(), chosen.end(), cardFolders_[i]) != chosen.end());
  }
  cards_.back()->setSelected(model_.photos().includePhotos());

  for (QWidget* row : extraRows()) delete row;
  auto* layout = static_cast<QVBoxLayout*>(extras_->layout());
  const QColor secondary = ostra::velmResolve(this).semantic().secondary;
  for (const std::string& folder : chosen) {
    if (std::find(cardFolders_.begin(), cardFolders_.end(), folder) != cardFolders_.end()) continue;
    auto* row = new QWidget(extras_);
    row->setObjectName(QStringLiteral("extraFolder"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new ostra::VelmSymbolView("folder.fill", 14, 18, row);
    symbol->setColor(ostra::velmResolve(this).tint());
    rowLayout->addWidget(symbol);
    auto* path = new QLabel(row);
    path->setObjectName(QStringLiteral("path"));
    const QString text = shownPath(folder);
    path->setToolTip(text);
    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    path->setText(path->fontMetrics().elidedText(text, Qt::ElideMiddle, kColumnWidth - 60));
    path->setAccessibleName(text);
    rowLayout->addWidget(path, 1);
    auto* remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("remove"));
    remove->setAutoRaise(true);
    remove->setIcon(ostra::VelmSymbols::icon("xmark.circle.fill", secondary));
    remove->setToolTip(textL("Remove", "Bỏ"));
    // Each row's button names its own folder: a listener hears which one goes.
    remove->setAccessibleName(textL("Remove %@", "Bỏ %1$@", qsShownName(folder).toStdString()));
    remove->setAccessibleDescription(text);
    connect(remove, &QToolButton::clicked, this,
            [this, folder] { model_.session().removeFolder(folder); });
    rowLayout->addWidget(remove);
    layout->addWidget(row);
  }
  extras_->parentWidget()->setVisible(!extraRows().isEmpty());
  refreshScanButton();
}

void WelcomeView::refreshScanButton() {
  scan_->setDisabledReason(model_.defaultFolder().nothingChosen()
                               ? std::optional<QString>(textW(kWindowChooseSomething))
                               : std::nullopt);
}

void WelcomeView::refreshPhotos() {
  photosCard_->parentWidget()->setVisible(PhotosCard::due(model_.photos()));
}

void WelcomeView::refreshStatus() {
  delete banner_;
  banner_ = nullptr;
  delete busyLine_;
  busyLine_ = nullptr;
  // While files move (an undo started here) the line tells what moves; otherwise it warns.
  if (!model_.scanSession().status().empty() && model_.cleanup().busy()) {
    busyLine_ = new BusyLine(qs(model_.scanSession().status()), bannerSlot_);
    bannerSlot_->layout()->addWidget(busyLine_);
  } else if (!model_.scanSession().status().empty()) {
    banner_ =
        new ostra::VelmBanner(ostra::VelmStatusKind::warning, qs(model_.scanSession().status()),
                              std::nullopt, std::nullopt, bannerSlot_);
    bannerSlot_->layout()->addWidget(banner_);
  }
  bannerSlot_->parentWidget()->setVisible(banner_ || busyLine_);
}

void WelcomeView::refreshMinSize() {
  minSize_->setText(QLocale().toString(model_.session().minSizeMB()));
}

}  // namespace zwil
