/*
 * Builds settings pages from nested Qt layouts: a scrolling form holds sections, a section holds a
 * panel, and the panel holds rows in padded cells with separators between them. Qt's parent-child
 * ownership frees the widgets, which are reparented as they are added. Text colours come from the
 * resolved appearance: a section sets its header's colour again on each palette change, whereas a
 * link looks its colour up on each paint.
 */
#include "OstraUI/OstraForm.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include "OstraUI/VelmAccessibility.h"
#include "OstraUI/VelmColor.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSurface.h"

namespace ostra {

namespace {
constexpr double kPanelRadius = 8;
constexpr int kRowPadding = 10;

// The line between two rows: decoration, absent for a screen reader (a plain frame is read out
// as one).
class RowSeparator : public QFrame, public VelmAccessibleElement {
 public:
  // The line is the widget's own background, one pixel high, filled from the palette's Mid role.
  // It therefore follows the palette without any painting code.
  explicit RowSeparator(QWidget* parent) : QFrame(parent) {
    velmInstallAccessibility();
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(1);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Mid);
  }

  QAccessible::Role accessibleRole() const override { return QAccessible::Separator; }
  QString accessibleLabel() const override { return {}; }
  bool accessibleHidden() const override { return true; }
};

}  // namespace

QString ostraText(std::string_view english, std::string_view vietnamese, const std::vector<OstraArg>& args) {
  return QString::fromStdString(ostraL(english, vietnamese, args));
}

// Once set here, the role no longer follows the parent's palette, so a caller whose colour depends
// on the appearance must call this again when that changes, as refreshLook() does.
void ostraSetTextColor(QWidget* widget, const QColor& color, QPalette::ColorRole role) {
  QPalette p = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, role, color);
  widget->setPalette(p);
}

QColor ostraSecondaryText(const QWidget* widget) { return velmResolve(widget).semantic().secondary; }

QColor ostraTertiaryText(const QWidget* widget) {
  const VelmResolved resolved = velmResolve(widget);
  // Fainter than secondary text, yet still legible where contrast is raised.
  return velmWithOpacity(resolved.semantic().primary, resolved.highContrast ? 0.55 : 0.35);
}

// rows_ installs itself on panel_, so panel_ must stay declared before rows_ in the class: members
// are initialised in the order of declaration.
OstraFormSection::OstraFormSection(const QString& header, QWidget* parent)
    : QWidget(parent), panel_(new VelmSurface(kPanelRadius, this)), rows_(new QVBoxLayout(panel_)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  if (!header.isEmpty()) {
    header_ = new QLabel(header, this);
    header_->setFont(velmFont(VelmTextStyle::callout, QFont::DemiBold));
    header_->setContentsMargins(kRowPadding, 0, kRowPadding, 0);
    column->addWidget(header_);
  }
  rows_->setContentsMargins(kRowPadding, 4, kRowPadding, 4);
  rows_->setSpacing(0);
  column->addWidget(panel_);
  refreshLook();
}

QWidget* OstraFormSection::panel() const { return panel_; }

void OstraFormSection::addRow(QWidget* row) {
  // The layout's count includes separators, while rowCount_ counts rows alone: three rows give
  // five layout items and a rowCount_ of 3.
  if (rows_->count() > 0) {
    rows_->addWidget(new RowSeparator(panel_));
  }
  // Each row sits in a cell that gives it room above and below; a row that cannot grow (a
  // button) keeps its own width at the leading edge.
  auto* cell = new QWidget(panel_);
  auto* layout = new QHBoxLayout(cell);
  layout->setContentsMargins(0, 6, 0, 6);
  // A Maximum or Fixed horizontal policy lacks the grow flag, so an OstraLink stays at its own
  // width; a Preferred or Expanding row takes the full width through the stretch of 1.
  const bool grows = row->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag;
  layout->addWidget(row, grows ? 1 : 0, grows ? Qt::Alignment() : Qt::AlignLeft);
  rows_->addWidget(cell);
  ++rowCount_;
}

void OstraFormSection::changeEvent(QEvent* event) {
  // refreshLook() changes the header's palette, not the section's, so this does not trigger itself
  // again.
  if (event->type() == QEvent::PaletteChange) refreshLook();
  QWidget::changeEvent(event);
}

void OstraFormSection::refreshLook() {
  if (header_) ostraSetTextColor(header_, ostraSecondaryText(this));
}

OstraForm::OstraForm(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  // The page is resized to the viewport's width, so rows must fit that width; content with a
  // larger minimum is cut off, with no bar to reach it.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget(this);
  page->setAutoFillBackground(false);
  column_ = new QVBoxLayout(page);
  column_->setContentsMargins(20, 16, 20, 16);
  column_->setSpacing(16);
  // This stretch stays the last item and takes the spare height, which keeps the sections packed
  // at the top. addSection() and addBelow() rely on it being there.
  column_->addStretch(1);
  setWidget(page);
  viewport()->setAutoFillBackground(false);
}

QWidget* OstraForm::page() const { return widget(); }

OstraFormSection* OstraForm::addSection(const QString& header) {
  auto* section = new OstraFormSection(header, page());
  // Inserts just before the closing stretch: with only the stretch present the count is 1 and the
  // index 0, and with one section already there the index is 1.
  column_->insertWidget(column_->count() - 1, section);
  return section;
}

// Uses the same position as addSection(), so a section added afterwards lands beneath this widget.
// Call it once the sections are in place.
void OstraForm::addBelow(QWidget* widget) {
  widget->setParent(page());
  column_->insertWidget(column_->count() - 1, widget);
}

QWidget* ostraLabelledRow(const QString& label, QWidget* value, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* name = new QLabel(label, row);
  name->setFont(velmFont(VelmTextStyle::body));
  layout->addWidget(name);
  // The stretch takes the spare width, which pushes the value to the trailing edge.
  layout->addStretch(1);
  value->setParent(row);
  layout->addWidget(value);
  return row;
}

// Qt reads a single "&" in a button's text as a shortcut mark and draws "&&" as one ampersand:
// "Terms & Privacy" is passed on as "Terms && Privacy".
QString ostraButtonText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

OstraLink::OstraLink(const QString& title, QUrl url, QWidget* parent)
    : QPushButton(ostraButtonText(title), parent), url_(std::move(url)) {
  setFlat(true);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 4px; text-align: left; }"));
  // Decided once, which is enough because url_ does not change after construction.
  setEnabled(url_.isValid() && !url_.isEmpty());
  connect(this, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(url_); });
}

// Resolved here rather than when made: a window is usually marked with its brand after its
// content is built, and a style-sheet widget is not told of its parents' palette changes.
void OstraLink::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QColor color = isEnabled() ? velmResolve(this).tint() : ostraTertiaryText(this);
  // The colour goes into this paint's option only. Setting the widget's own palette here would
  // raise a palette change in the middle of painting. All three groups are set because the style
  // picks one by the widget's state.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    option.palette.setColor(group, QPalette::ButtonText, color);
  painter.drawControl(QStyle::CE_PushButton, option);
}

}  // namespace ostra
