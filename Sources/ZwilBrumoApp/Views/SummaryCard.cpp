#include "ZwilBrumoApp/Views/SummaryCard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

#include "OstraCore/ByteFormat.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmRing.h"
#include "OstraUI/VelmSymbolView.h"
#include "ZwilBrumoApp/Model/ScanSession.h"
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

namespace {

constexpr double kRingLine = 12;
constexpr int kCentrePadding = 14;
constexpr double kSmallestScale = 0.6;

}  // namespace

std::vector<SummaryCard::Kind> SummaryCard::kinds(const ScanResult& result) {
  const std::map<FileEntry::Kind, int64_t> bytes = result.bytesByKind();
  const struct {
    FileEntry::Kind kind;
    const char* english;
    const char* vietnamese;
    const char* symbol;
  } kTable[] = {{FileEntry::Kind::image, "Photos", "Ảnh", "photo"},
                {FileEntry::Kind::video, "Videos", "Video", "film"},
                {FileEntry::Kind::audio, "Audio", "Âm thanh", "waveform"},
                {FileEntry::Kind::other, "Other", "Khác", "doc"}};
  std::vector<Kind> shown;
  for (const auto& row : kTable) {
    const auto found = bytes.find(row.kind);
    const int64_t count = found == bytes.end() ? 0 : found->second;
    if (count > 0) shown.push_back({ostra::ostraL(row.english, row.vietnamese), row.symbol, count});
  }
  return shown;
}

double SummaryCard::progress(int64_t selectedBytes, int64_t reclaimBytes) {
  return static_cast<double>(selectedBytes) /
         std::max(1.0, static_cast<double>(reclaimBytes));
}

SummaryCard::SummaryCard(const ScanSession& session, std::function<void()> smartClean,
                         const ScanResult& result, QWidget* parent)
    : ostra::VelmSurface(16, parent),
      session_(session),
      smartCleanAct_(std::move(smartClean)),
      reclaimBytes_(result.reclaimBytes()) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(18, 18, 18, 18);
  row->setSpacing(22);

  auto* centre = new QWidget;
  auto* centreColumn = new QVBoxLayout(centre);
  centreColumn->setContentsMargins(kCentrePadding, kCentrePadding, kCentrePadding, kCentrePadding);
  centreColumn->setSpacing(0);
  selected_ = new ostra::VelmLabel({}, ostra::velmFont(ostra::VelmTextStyle::title2, QFont::Bold), centre);
  selected_->setAlignment(Qt::AlignCenter);
  selectedCaption_ = new ostra::VelmLabel(qs(ostra::ostraL("selected", "đã chọn")),
                                          ostra::velmFont(ostra::VelmTextStyle::callout), centre);
  selectedCaption_->setAlignment(Qt::AlignCenter);
  centreColumn->addStretch();
  centreColumn->addWidget(selected_);
  centreColumn->addWidget(selectedCaption_);
  centreColumn->addStretch();
  ring_ = new ostra::VelmRing(0, kRingSize, kRingLine, centre, this);
  row->addWidget(ring_, 0, Qt::AlignVCenter);

  auto* facts = new QWidget(this);
  auto* column = new QVBoxLayout(facts);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  headline_ =
      new ostra::VelmLabel(qs(ostra::ostraL("%@ can be freed", "Giải phóng được %1$@",
                                            ostra::ostraBytes(result.exactBytes()))),
                           ostra::velmFont(ostra::VelmTextStyle::title2, QFont::DemiBold), facts);
  headline_->setWordWrap(true);
  counts_ = new ostra::VelmLabel(
      qs(ostra::ostraL("%@ duplicate files in %@ groups", "%1$@ file trùng trong %2$@ nhóm",
                       result.duplicateFiles(), static_cast<int64_t>(result.groups.size()))),
      ostra::velmFont(ostra::VelmTextStyle::body), facts);
  counts_->setWordWrap(true);
  column->addWidget(headline_);
  column->addWidget(counts_);

  kindsLine_ = new QWidget(facts);
  auto* kindsRow = new QHBoxLayout(kindsLine_);
  kindsRow->setContentsMargins(0, 0, 0, 0);
  kindsRow->setSpacing(10);
  const QFont callout = ostra::velmFont(ostra::VelmTextStyle::callout);
  for (const Kind& kind : kinds(result)) {
    auto* label = new QWidget(kindsLine_);
    auto* labelRow = new QHBoxLayout(label);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(4);
    labelRow->addWidget(new ostra::VelmSymbolView(kind.symbol, callout.pixelSize(), callout.pixelSize() + 2, label));
    auto* text =
        new ostra::VelmLabel(qs(kind.label + " " + ostra::ostraBytes(kind.bytes)), callout, label);
    text->setObjectName(qs(kind.label));
    labelRow->addWidget(text);
    kindsRow->addWidget(label);
  }
  kindsRow->addStretch();
  column->addWidget(kindsLine_);

  auto* actions = new QWidget(facts);
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  actionRow->setSpacing(10);
  smartClean_ = new ostra::VelmPrimaryPushButton(qs(ostra::ostraL("Smart Clean", "Dọn thông minh")), actions);
  smartClean_->setEnabled(result.exactBytes() != 0);
  smartClean_->setToolTip(qs(ostra::ostraL(
      "Moves the extra identical copies to the Trash. Similar photos stay unless you tick them.",
      "Chuyển các bản giống hệt thừa vào Thùng rác. Ảnh gần giống được giữ trừ khi bạn tick.")));
  connect(smartClean_, &QPushButton::clicked, this, [this] { smartCleanAct_(); });
  review_ = new ostra::VelmLabel(qs(ostra::ostraL("or review the groups below", "hoặc xem từng nhóm bên dưới")),
                                 callout, actions);
  review_->setWordWrap(true);
  actionRow->addWidget(smartClean_);
  actionRow->addWidget(review_, 1);
  column->addWidget(actions);
  row->addWidget(facts, 1);

  connect(&session_, &ScanSession::removeChanged, this, &SummaryCard::refresh);
  refresh();
  refreshLook();
}

void SummaryCard::refresh() {
  const int64_t selected = session_.selectedBytes();
  ring_->setProgress(progress(selected, reclaimBytes_));
  selected_->setText(qs(ostra::ostraBytes(selected)));
  // One line, shrunk down to 0.6 of the size when the bytes are wider than the ring's middle.
  QFont font = ostra::velmFont(ostra::VelmTextStyle::title2, QFont::Bold);
  const int room = kRingSize - 2 * static_cast<int>(kRingLine) - 2 * kCentrePadding;
  const int full = font.pixelSize();
  for (int size = full; size >= static_cast<int>(full * kSmallestScale); --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(selected_->text()) <= room) break;
  }
  selected_->setFont(font);
}

void SummaryCard::refreshLook() {
  const QColor secondary = ostra::velmResolve(this).semantic().secondary;
  selectedCaption_->setColor(secondary);
  counts_->setColor(secondary);
  review_->setColor(secondary);
  for (auto* label : kindsLine_->findChildren<ostra::VelmLabel*>()) label->setColor(secondary);
  for (auto* symbol : kindsLine_->findChildren<ostra::VelmSymbolView*>()) symbol->setColor(secondary);
}

void SummaryCard::changeEvent(QEvent* event) {
  ostra::VelmSurface::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) refreshLook();
}

}  // namespace zwil
