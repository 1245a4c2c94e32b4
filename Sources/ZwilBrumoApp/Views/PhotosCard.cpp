/*
 * Builds the card's controls once and from then on changes what they show. The controller signals
 * connected here run one refresh, which reads the controller's present state in full and sets
 * texts, visibility and enabling from it, so the order in which signals arrive does not matter. A
 * click changes nothing in the card itself: it calls the controller, and the card follows when the
 * controller signals a change.
 */
#include "ZwilBrumoApp/Views/PhotosCard.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmIcons.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSurface.h"
#include "ZwilBrumoApp/Model/PhotoController.h"
#include "ZwilBrumoApp/Views/BusySpinner.h"
#include "ZwilBrumoApp/Views/SecondaryLabel.h"
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

using ViewWording::kWindowDeleteExtrasHelp;
using ViewWording::kWindowPhotoAccessButton;
using ViewWording::kWindowPhotoLibrary;
using ViewWording::kWindowPhotosCardDescription;

PhotosCard::PhotosCard(PhotoController& photos, QWidget* parent)
    : QWidget(parent), photos_(photos) {
  setObjectName(QStringLiteral("photosCard"));
  // With Maximum the size hint is the upper limit, so spare height in the surrounding layout is
  // not given to the card.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  layout->setSpacing(kSpacing);

  auto* header = new QHBoxLayout;
  header->setSpacing(kSpacing);
  header->addWidget(new ostra::VelmBadgeIcon("photo.on.rectangle.angled", 32, this));
  auto* title = new ostra::VelmLabel(textW(kWindowPhotoLibrary), ostra::velmFont(ostra::VelmTextStyle::headline), this);
  header->addWidget(title);
  header->addStretch(1);
  spinner_ = new BusySpinner(16, this);
  header->addWidget(spinner_);
  layout->addLayout(header);

  status_ = new SecondaryLabel({}, ostra::velmFont(ostra::VelmTextStyle::callout), this);
  status_->setObjectName(QStringLiteral("photoStatus"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::NoTextInteraction);
  layout->addWidget(status_);

  access_ = new QPushButton(textW(kWindowPhotoAccessButton), this);
  access_->setObjectName(QStringLiteral("photoAccess"));
  // Answered like every other access question; the next photo work reads the answer.
  connect(access_, &QPushButton::clicked, this, [this] { photos_.askAccess(); });
  layout->addWidget(access_, 0, Qt::AlignLeft);

  // The two buttons share a container, so refresh can hide the whole row with one call, its
  // margins and spacing included.
  actions_ = new QWidget(this);
  auto* row = new QHBoxLayout(actions_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kSpacing);
  album_ = new ostra::VelmPrimaryPushButton({}, actions_);
  album_->setObjectName(QStringLiteral("photoAlbum"));
  connect(album_, &QPushButton::clicked, this,
          [this] { photos_.photoAction("album_photo_duplicates"); });
  row->addWidget(album_);
  delete_ = new QPushButton(textL("Delete Identical Extras…", "Xoá các bản giống hệt…"), actions_);
  delete_->setObjectName(QStringLiteral("photoDelete"));
  delete_->setToolTip(textW(kWindowDeleteExtrasHelp));
  // The large control size: as tall as the album button, with room at the sides.
  delete_->setMinimumHeight(ostra::VelmPrimaryPushButton::kMinimumHeight);
  // The hint is taken after the title is set, since it depends on it; the title stays the same
  // afterwards, so measuring once is enough.
  delete_->setMinimumWidth(delete_->sizeHint().width() + 16);
  connect(delete_, &QPushButton::clicked, this,
          [this] { photos_.photoAction("delete_photo_duplicates"); });
  row->addWidget(delete_);
  row->addStretch(1);
  layout->addWidget(actions_);

  // The braced list needs one common type, so a signal added here must have the same signature as
  // the others.
  for (auto signal : {&PhotoController::statusChanged, &PhotoController::needsAccessChanged,
                      &PhotoController::busyChanged, &PhotoController::scanChanged})
    connect(&photos_, signal, this, &PhotosCard::refresh);
  refresh();
}

// Static, so a screen can ask before it has a card. One of the three conditions is enough: with no
// scan and no work running, a status text left behind still gives true.
bool PhotosCard::due(const PhotoController& photos) {
  return photos.scan().has_value() || photos.busy() || !photos.status().empty();
}

void PhotosCard::refresh() {
  const bool busy = photos_.busy();
  spinner_->setVisible(busy);
  status_->setText(photos_.status().empty() ? textW(kWindowPhotosCardDescription)
                                            : qs(photos_.status()));
  access_->setVisible(photos_.needsAccess());
  const auto& scan = photos_.scan();
  // The scan is tested before it is dereferenced; a scan that found no groups hides the actions
  // just as a missing scan does.
  const bool groups = scan && !scan->groups.empty();
  actions_->setVisible(groups);
  if (groups) {
    album_->setText(textL("Collect %@ in an Album", "Gom %1$@ ảnh vào album", scan->duplicateCount()));
    // One exact group is enough: with two similar groups and one exact the delete button shows,
    // with similar ones alone it does not.
    const bool exact = std::any_of(scan->groups.begin(), scan->groups.end(),
                                   [](const PhotoGroup& g) { return g.kind == DupGroup::Kind::exact; });
    delete_->setVisible(exact);
  }
  // Both operations wait while photo work runs, so a second one cannot be started from these
  // buttons.
  album_->setEnabled(!busy);
  delete_->setEnabled(!busy);
  // Rows that come or go change the card's height; this makes the parent layout ask for its size
  // again.
  updateGeometry();
}

void PhotosCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ostra::velmPaintSurface(painter, QRectF(rect()), kCornerRadius, ostra::velmResolve(this));
}

}  // namespace zwil
