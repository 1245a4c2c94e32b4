/*
 * Builds the About page once, section by section, from a copy of the identity record, and
 * afterwards refreshes just the two update controls. User actions go from the widgets to the
 * update model, the desktop's URL handler or the file manager; the model's changed signal comes
 * back through reevaluate. That method uses both update controls, so they are created even when
 * updating is unavailable and no row shows them.
 */
#include "OstraUI/AboutView.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "OstraCore/OstraL.h"
#include "OstraCore/OstraLog.h"
#include "OstraUI/FileManagerReveal.h"
#include "OstraUI/OstraForm.h"
#include "OstraUI/UpdaterModel.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmIcons.h"
#include "Platform/LinuxWording.h"
#include "Platform/PercentEncoding.h"

namespace ostra {

namespace {

constexpr int kButtonSidePadding = 14;

QPushButton* button(const QString& title, const char* name, QWidget* parent) {
  auto* b = new QPushButton(ostraButtonText(title), parent);
  b->setObjectName(QString::fromLatin1(name));
  // Maximum makes the size hint the upper limit, so the button does not stretch across a wide row.
  b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  // Room at the sides of the title, as a regular-size button has: the style's own hint for a
  // button this narrow leaves its title nearly touching the edge.
  b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 2 * kButtonSidePadding);
  return b;
}

OstraLink* link(const QString& title, const QUrl& url, const char* name) {
  auto* l = new OstraLink(title, url, nullptr);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

}  // namespace

AboutView::AboutView(OstraAppInfo info, UpdaterModel& updater, QWidget* parent)
    : QWidget(parent), info_(std::move(info)), updater_(updater) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  form_ = new OstraForm(this);
  layout->addWidget(form_);

  // Identity.
  OstraFormSection* identity = form_->addSection();
  identity->setObjectName(QStringLiteral("aboutIdentity"));
  auto* head = new QWidget();
  auto* h = new QHBoxLayout(head);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(12);
  h->addWidget(new VelmAppIcon(48, head), 0, Qt::AlignVCenter);
  auto* names = new QVBoxLayout();
  names->setSpacing(2);
  auto* name = new QLabel(info_.appName, head);
  name->setFont(velmFont(VelmTextStyle::title3, QFont::DemiBold));
  // The maker's name is a fixed label: the string table may translate it, the texts do not.
  auto* maker = new QLabel(ostraText("Velmora", "Velmora"), head);
  maker->setFont(velmFont(VelmTextStyle::callout));
  ostraSetTextColor(maker, ostraSecondaryText(maker));
  names->addWidget(name);
  names->addWidget(maker);
  h->addLayout(names);
  h->addStretch(1);
  identity->addRow(head);
  auto* version = new QLabel(info_.version());
  version->setObjectName(QStringLiteral("aboutVersion"));
  version->setTextInteractionFlags(Qt::TextSelectableByMouse);
  identity->addRow(ostraLabelledRow(ostraText("Version", "Phiên bản"), version, nullptr));

  automatic_ = new QCheckBox(ostraButtonText(ostraText("Check for updates automatically", "Tự kiểm tra cập nhật")));
  automatic_->setObjectName(QStringLiteral("aboutAutomatic"));
  // toggled also fires when code changes the box, not just on a click; reevaluate therefore blocks
  // the box's signals while it copies the model's value in.
  connect(automatic_, &QCheckBox::toggled, this, [this](bool on) { updater_.setAutomaticallyChecks(on); });
  check_ = button(ostraText("Check for Updates…", "Kiểm tra cập nhật…"), "aboutCheck", nullptr);
  connect(check_, &QPushButton::clicked, this, [this] { updater_.checkForUpdates(); });
  // Without updating neither row exists: nothing is added in their place.
  if (updater_.isAvailable()) {
    identity->addRow(automatic_);
    identity->addRow(check_);
  } else {
    // Created without a parent, the two controls would have no owner outside a row. Giving them to
    // the view gets them deleted with it, and hiding keeps them from being drawn over the form.
    // The pointers stay valid for reevaluate.
    automatic_->setParent(this);
    check_->setParent(this);
    automatic_->hide();
    check_->hide();
  }

  // Privacy.
  OstraFormSection* privacy = form_->addSection(ostraText("Privacy", "Quyền riêng tư"));
  auto* summary = new QLabel(info_.privacySummary);
  summary->setObjectName(QStringLiteral("aboutPrivacySummary"));
  summary->setWordWrap(true);
  summary->setFont(velmFont(VelmTextStyle::callout));
  // A QLabel guesses the format by default; plain text shows characters such as "<" as written
  // instead of reading them as markup.
  summary->setTextFormat(Qt::PlainText);
  privacy->addRow(summary);
  privacy->addRow(link(ostraText("Privacy Policy", "Chính sách quyền riêng tư"), info_.privacyURL, "aboutPrivacy"));

  // Support.
  OstraFormSection* support = form_->addSection(ostraText("Support", "Hỗ trợ"));
  QPushButton* report = button(ostraText("Report a Problem…", "Báo lỗi…"), "aboutReport", nullptr);
  // The report's address is built at the click, not when the page is made, so it reflects what
  // problemReportURL returns at that moment.
  connect(report, &QPushButton::clicked, this,
          [this] { QDesktopServices::openUrl(info_.problemReportURL()); });
  support->addRow(report);
  const auto& logs = platform::LinuxWording::kSettingsShowLogs.linuxText;
  QPushButton* showLogs = button(ostraText(logs.english, logs.vietnamese), "aboutLogs", nullptr);
  // The log path is also worked out at the click. showItem returns at once and falls back to
  // opening the folder if the file manager does not answer.
  connect(showLogs, &QPushButton::clicked, this, [this] {
    const std::filesystem::path file = OstraLog::fileURL(info_.appID.toStdString());
    FileManagerReveal::showItem(QString::fromStdString(file.string()));
  });
  support->addRow(showLogs);
  support->addRow(link(ostraText("Website", "Trang web"), info_.websiteURL, "aboutWebsite"));
  // The address is percent-encoded first and then read as already encoded, so its escapes are not
  // encoded a second time. With StrictMode a malformed result becomes an invalid URL rather than a
  // silently repaired one.
  const QUrl mail = QUrl::fromEncoded(
      QByteArray::fromStdString("mailto:" + platform::percentEncoded(info_.supportEmail.toStdString(), "@")),
      QUrl::StrictMode);
  support->addRow(link(ostraText("Email %@", "Email %1$@", {info_.supportEmail.toStdString()}), mail, "aboutEmail"));

  // Legal.
  OstraFormSection* legal = form_->addSection(ostraText("Legal", "Pháp lý"));
  legal->addRow(link(ostraText("Terms of Use & Refund Policy", "Điều khoản sử dụng & hoàn tiền"), info_.termsURL,
                     "aboutTerms"));
  auto* group = new QWidget();
  auto* g = new QVBoxLayout(group);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(6);
  licensesToggle_ = new QToolButton(group);
  licensesToggle_->setObjectName(QStringLiteral("aboutLicensesToggle"));
  licensesToggle_->setText(ostraButtonText(ostraText("Open-source licenses", "Giấy phép mã nguồn mở")));
  licensesToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  licensesToggle_->setArrowType(Qt::RightArrow);
  // Needed for the toggled signal below: a button that is not checkable never changes state on a
  // click.
  licensesToggle_->setCheckable(true);
  licensesToggle_->setAutoRaise(true);
  licenses_ = new QWidget(group);
  licenses_->setObjectName(QStringLiteral("aboutLicenses"));
  auto* lines = new QVBoxLayout(licenses_);
  // The left margin indents the texts beneath the toggle's title.
  lines->setContentsMargins(18, 0, 0, 0);
  lines->setSpacing(8);
  for (const QString& line : info_.acknowledgements) {
    auto* text = new QLabel(line, licenses_);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setFont(velmFont(VelmTextStyle::callout));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(text);
  }
  // An explicit hide survives the showing of the parent, so the list stays closed until the toggle
  // opens it. This matches the unchecked button and its right arrow.
  licenses_->hide();
  connect(licensesToggle_, &QToolButton::toggled, this, [this](bool open) {
    licensesToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    licenses_->setVisible(open);
  });
  g->addWidget(licensesToggle_);
  g->addWidget(licenses_);
  legal->addRow(group);

  // The connection ends with the view, so the model never calls into a deleted page. The direct
  // call after it fills in the current state, since the signal reports later changes only.
  connect(&updater_, &UpdaterModel::changed, this, &AboutView::reevaluate);
  reevaluate();
}

void AboutView::reevaluate() {
  // Without the blocker, setChecked would emit toggled on a difference and write the value just
  // read back into the model. It lasts until the method returns and affects the signals of the
  // check box alone.
  const QSignalBlocker quiet(automatic_);
  automatic_->setChecked(updater_.automaticallyChecks());
  check_->setEnabled(updater_.canCheckForUpdates());
}

}  // namespace ostra
