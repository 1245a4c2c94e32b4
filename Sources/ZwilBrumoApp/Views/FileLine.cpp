/*
 * Builds one row of widgets for a file and keeps it in step with the scan session, which owns the
 * selection. A tick goes to the session as a request; refresh then reads the selection back by
 * path and updates the box, the state word and its symbol. Keep-only also goes to the session, but
 * nothing here refreshes afterwards, so the row follows when refresh is called from outside.
 * Colours are applied in a step of their own, which a palette change can repeat without touching
 * the state.
 */
#include "ZwilBrumoApp/Views/FileLine.h"

#include <map>
#include <utility>

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "OstraCore/ByteFormat.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSymbolView.h"
#include "OstraUI/VelmSymbols.h"
#include "ZwilBrumoApp/Model/AppWording.h"
#include "ZwilBrumoApp/Model/ScanSession.h"
#include "ZwilBrumoApp/Views/FileLineActions.h"
#include "ZwilBrumoApp/Views/FileLineIcon.h"
#include "ZwilBrumoApp/Views/FileLinePicture.h"
#include "ZwilBrumoApp/Views/FileLineText.h"
#include "ZwilBrumoApp/Views/ThumbnailLoader.h"
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

namespace {

// The buttons' symbols, made once per colour for every line.
QIcon buttonIcon(const char* symbol, const QColor& color) {
  // Shared by the lines without a lock, hence for the GUI thread only. The colour is part of the
  // key, so a palette change adds new icons and leaves the earlier ones in the map.
  static std::map<std::pair<std::string, QRgb>, QIcon> made;
  auto [found, added] = made.try_emplace({symbol, color.rgba()});
  // Only a key added just now holds an empty icon that still has to be made.
  if (added) found->second = ostra::VelmSymbols::icon(symbol, color);
  return found->second;
}

QToolButton* symbolButton(const QString& label, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setToolTip(label);
  button->setAccessibleName(label);
  button->setIconSize({16, 16});
  // Tab reaches the button, while a click on it leaves the focus where it was.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

}  // namespace

// The file is copied, but the session and the group are kept by reference. The closing refresh
// writes to the box, the labels and the buttons, so each of them has to be created before it.
FileLine::FileLine(ScanSession& scan, const FileEntry& file, const DupGroup& group,
                   ThumbnailLoader* loader, QWidget* parent)
    : QWidget(parent), scan_(scan), file_(file), group_(group) {
  ostra::velmInstallAccessibility();
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);

  tick_ = new QCheckBox(this);
  tick_->setToolTip(qs(ostra::ostraL("Tick to move this file to the Trash",
                                     "Tick để chuyển file này vào Thùng rác")));
  // The box never keeps a state of its own: every change of it (a click, Space, an assistive
  // technology's toggle action, a call) is a request to the scan session, and after its answer
  // the box shows the session's selection again.
  connect(tick_, &QCheckBox::toggled, this, [this] {
    // refresh sets the box as well, which emits toggled again. If the session refuses a tick, for
    // example, refresh unticks the box; without this guard that change would come back as a second
    // request.
    if (showing_) return;
    scan_.toggle(file_, group_);
    refresh();
  });
  row->addWidget(tick_);
  // A box read by name alone says what ticking it does to which file, and where that file is.
  tick_->setAccessibleName(textL("Move %@ to the Trash", "Chuyển %1$@ vào Thùng rác",
                                 qsShownName(file_.path).toStdString()));

  picture_ = new FileLinePicture(fileTypeIcon(file_.path, file_.kind), kPicture, this);
  row->addWidget(picture_);

  auto* state = new QWidget(this);
  auto* stateRow = new QHBoxLayout(state);
  stateRow->setContentsMargins(0, 0, 0, 0);
  stateRow->setSpacing(3);
  const QFont stateFont = ostra::velmFont(ostra::VelmTextStyle::callout, QFont::Bold);
  stateSymbol_ = new ostra::VelmSymbolView("trash", stateFont.pixelSize(), stateFont.pixelSize() + 2,
                                           state);
  stateText_ = new ostra::VelmLabel({}, stateFont, state);
  stateRow->addWidget(stateSymbol_);
  stateRow->addWidget(stateText_);
  stateRow->addStretch();
  // The two state words differ in width; a common minimum makes the columns after them line up
  // from row to row, as long as both words fit in it.
  state->setMinimumWidth(kStateWidth);
  state->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  row->addWidget(state);

  auto* names = new QWidget(this);
  auto* nameColumn = new QVBoxLayout(names);
  nameColumn->setContentsMargins(0, 0, 0, 0);
  nameColumn->setSpacing(1);
  name_ = new FileLineText(qsShownName(file_.path), Qt::ElideMiddle, names);
  name_->setFont(ostra::velmFont(ostra::VelmTextStyle::body, QFont::Medium));
  folder_ = new FileLineText(folderText(file_.path), Qt::ElideLeft, names);
  // Has to follow the creation of folder_, whose text it reads.
  tick_->setAccessibleDescription(folder_->fullText());
  folder_->setFont(ostra::velmFont(ostra::VelmTextStyle::callout));
  nameColumn->addWidget(name_);
  nameColumn->addWidget(folder_);
  names->setToolTip(qsShown(file_.path));
  // Ignored keeps a long name from widening the row: the column gets the width the others leave,
  // and its texts are elided within that.
  names->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(names, 1);

  size_ = new ostra::VelmLabel(qs(ostra::ostraBytes(file_.size)),
                               ostra::velmFont(ostra::VelmTextStyle::body), this);
  row->addWidget(size_);

  keepOnly_ = new QPushButton(qs(ostra::ostraL("Keep only this", "Chỉ giữ bản này")), this);
  keepOnly_->setFlat(true);
  keepOnly_->setFont(ostra::velmFont(ostra::VelmTextStyle::callout));
  connect(keepOnly_, &QPushButton::clicked, this, [this] { scan_.keepOnly(file_, group_); });
  row->addWidget(keepOnly_);

  open_ = symbolButton(qs(ostra::ostraL("Open to check", "Mở để xem")), this);
  connect(open_, &QToolButton::clicked, this, [this] { FileLineActions::open(file_.path); });
  row->addWidget(open_);

  reveal_ = symbolButton(qs(wording(ViewWording::kWindowShowInFinder)), this);
  connect(reveal_, &QToolButton::clicked, this, [this] { FileLineActions::showInFolder(file_.path); });
  row->addWidget(reveal_);
  // Every line has these three: each says which file it acts on, the name and where it is.
  const QString which = name_->fullText() + QStringLiteral(", ") + folder_->fullText();
  for (QWidget* button : {static_cast<QWidget*>(keepOnly_), static_cast<QWidget*>(open_),
                          static_cast<QWidget*>(reveal_)})
    button->setAccessibleDescription(which);

  // Gives the state word, the symbol, the colours and the two button icons their first values.
  refresh();
  const bool picturable = file_.kind == FileEntry::Kind::image || file_.kind == FileEntry::Kind::video;
  // Other kinds of file keep the type icon and have no ticket. picture_ exists by now, which the
  // callback relies on.
  if (loader && picturable)
    ticket_ = loader->request(file_.path, [this](const QImage& image) { picture_->setThumbnail(image); });
}

FileLine::~FileLine() {
  // The callback holds a pointer to this line, so a request still pending must not deliver after
  // the line is gone.
  if (ticket_) ticket_->cancel();
}

bool FileLine::hasThumbnail() const { return picture_->hasThumbnail(); }

QString FileLine::folderText(const std::string& path) {
  // "/a/b.txt" gives "/a". In "/b.txt" the slash is at 0 and the part before it is empty, so the
  // root is put back as "/". A path without a slash gives an empty folder.
  const size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  if (slash == 0) folder = "/";
  return qsShownFromHome(folder);
}

void FileLine::refresh() {
  const bool ticked = scan_.remove().contains(file_.path);
  // setChecked emits toggled before it returns, so raising the flag around this one call is
  // enough.
  showing_ = true;
  tick_->setChecked(ticked);
  showing_ = false;
  // An unchanged state skips the relabelling and the notice to assistive technology. The test for
  // empty text lets the first call through: ticked_ starts as false, so a kept file would
  // otherwise never get its word or its colours.
  if (ticked == ticked_ && !stateText_->text().isEmpty()) return;
  ticked_ = ticked;
  stateText_->setText(ticked_ ? qs(ostra::ostraL("Trash", "Bỏ")) : qs(ostra::ostraL("Keep", "Giữ")));
  stateSymbol_->setSymbol(ticked_ ? "trash" : "checkmark.seal.fill");
  refreshLook();
  // The accessible label begins with the state, so a new state means a new name.
  ostra::velmNotifyAccessibleChange(this, QAccessible::NameChanged);
}

// Reads ticked_ for the state colour, so refresh calls it only after storing the new value.
void FileLine::refreshLook() {
  const ostra::VelmResolved resolved = ostra::velmResolve(this);
  const QColor secondary = resolved.semantic().secondary;
  const QColor stateColor = ticked_ ? secondary : resolved.status(ostra::VelmStatusKind::success);
  stateSymbol_->setColor(stateColor);
  stateText_->setColor(stateColor);
  QPalette folderPalette = folder_->palette();
  folderPalette.setColor(QPalette::WindowText, secondary);
  folder_->setPalette(folderPalette);
  size_->setColor(secondary);
  open_->setIcon(buttonIcon("eye", palette().color(QPalette::ButtonText)));
  reveal_->setIcon(buttonIcon("folder", palette().color(QPalette::ButtonText)));
}

void FileLine::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The colours are written into the labels, the icons and the folder text's palette, and would
  // stay as they were under a new theme. The palette set there belongs to a child, so it does not
  // bring this event back to the line.
  if (event->type() == QEvent::PaletteChange) refreshLook();
}

QString FileLine::accessibleLabel() const {
  const QString state = ticked_ ? qs(ostra::ostraL("Will move to Trash", "Sẽ chuyển vào Thùng rác"))
                                : qs(ostra::ostraL("Keep", "Giữ"));
  // Reads, for example, "Keep: photo.jpg, " followed by the size as shown. The folder is left to
  // the description.
  return state + QStringLiteral(": ") + name_->fullText() + QStringLiteral(", ") + size_->text();
}

QString FileLine::accessibleDescription() const { return folder_->fullText(); }

// The tick box comes first, then the actions in the order they have in the row.
QList<QWidget*> FileLine::accessibleChildren() const { return {tick_, keepOnly_, open_, reveal_}; }

}  // namespace zwil
