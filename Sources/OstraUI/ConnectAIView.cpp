/*
 * Shows one row per known AI client with its connection state, plus a terminal command to copy.
 * The constructor creates the widgets once; reevaluate then fills in states, colours, texts and
 * what is enabled. A click goes through toggle or copyCommand, which act, store a message and call
 * reevaluate, so the page shows what AIConnect reports and not what the click was meant to do.
 * Showing the page or changing the palette evaluates it again.
 */
#include "OstraUI/ConnectAIView.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "OstraCore/AIConnect.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/OstraForm.h"
#include "OstraUI/VelmBanner.h"
#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmResolved.h"
#include "OstraUI/VelmSymbolView.h"
#include "Platform/LinuxWording.h"

namespace ostra {

namespace {

// A text with the application's name, in the Linux wording.
QString named(const platform::LinuxWording::InterfaceReplacement& text, const QString& arg) {
  // The name is passed twice, so a wording may take it as its first and its second argument.
  return ostraText(text.linuxText.english, text.linuxText.vietnamese, {arg.toStdString(), arg.toStdString()});
}

// The system font at caption size, in its monospaced design.
QFont commandFont() {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  // If the named family is not installed, the hint makes Qt look for another monospaced font.
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(velmFont(VelmTextStyle::caption).pixelSize());
  return font;
}

}  // namespace

std::filesystem::path ConnectAIView::runningAppFolder() {
  // Qt needs the application object for this path. As the constructor's default argument it is
  // evaluated at the call, so the view must be created after the QApplication.
  return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
}

ConnectAIView::ConnectAIView(OstraAppInfo info, std::filesystem::path appFolder, QWidget* parent)
    : QWidget(parent), info_(std::move(info)), appFolder_(std::move(appFolder)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  form_ = new OstraForm(this);
  layout->addWidget(form_);

  intro_ = new QLabel(named(platform::LinuxWording::kSettingsAIIntro, info_.appName));
  intro_->setObjectName(QStringLiteral("aiIntro"));
  intro_->setWordWrap(true);
  intro_->setFont(velmFont(VelmTextStyle::callout));
  form_->addSection()->addRow(intro_);

  // The warning is built whatever the location is; reevaluate decides whether the section is
  // visible.
  location_ = form_->addSection();
  location_->setObjectName(QStringLiteral("aiLocation"));
  auto* banner = new VelmBanner(VelmStatusKind::warning,
                                named(platform::LinuxWording::kSettingsLocationTitle, info_.appName),
                                named(platform::LinuxWording::kSettingsLocationDetail, info_.appName));
  location_->addRow(banner);

  OstraFormSection* clients = form_->addSection(ostraText("Apps", "Ứng dụng AI"));
  for (const MCPClientTarget& client : MCPClientTarget::all()) {
    // The widgets are filled in below, and installed keeps its default of false until the
    // reevaluate call at the end of the constructor.
    ClientRow r{client.id, new QWidget(), nullptr, nullptr, nullptr};
    auto* h = new QHBoxLayout(r.row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    const int glyph = velmFont(VelmTextStyle::body).pixelSize();
    r.symbol = new VelmSymbolView("circle", glyph, glyph + 4, r.row);
    r.name = new QLabel(QString::fromStdString(client.displayName), r.row);
    r.name->setFont(velmFont(VelmTextStyle::body));
    r.button = new QPushButton(r.row);
    r.button->setObjectName(QString::fromStdString("toggle-" + client.id));
    h->addWidget(r.symbol, 0, Qt::AlignVCenter);
    h->addWidget(r.name, 0, Qt::AlignVCenter);
    h->addStretch(1);
    h->addWidget(r.button, 0, Qt::AlignVCenter);
    // A copy of the id for the click handler, which runs long after this loop. It finds the row by
    // id because a pointer into rows_ could dangle once push_back moves the elements.
    const std::string id = client.id;
    connect(r.button, &QPushButton::clicked, this, [this, id] {
      // The client as it is now (its hint in the current language), with the state the row showed.
      for (const MCPClientTarget& target : MCPClientTarget::all())
        for (const ClientRow& row : rows_)
          if (target.id == id && row.id == id) return toggle(target, row.installed);
    });
    clients->addRow(r.row);
    // Stores a copy of the struct; its pointers refer to widgets that Qt's parent chain owns, so
    // rows_ must not delete them.
    rows_.push_back(r);
  }

  OstraFormSection* terminal = form_->addSection(ostraText("Claude Code / terminal", "Claude Code / Terminal"));
  command_ = new QLabel();
  command_->setObjectName(QStringLiteral("aiCommand"));
  command_->setFont(commandFont());
  command_->setWordWrap(true);
  command_->setTextFormat(Qt::PlainText);
  terminal->addRow(command_);
  copy_ = new QPushButton(ostraButtonText(ostraText("Copy Command", "Chép lệnh")));
  copy_->setObjectName(QStringLiteral("aiCopy"));
  copy_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  connect(copy_, &QPushButton::clicked, this, &ConnectAIView::copyCommand);
  terminal->addRow(copy_);

  messageLabel_ = new QLabel();
  messageLabel_->setObjectName(QStringLiteral("aiMessage"));
  messageLabel_->setWordWrap(true);
  messageLabel_->setFont(velmFont(VelmTextStyle::callout));
  messageLabel_->setContentsMargins(10, 0, 10, 0);
  form_->addBelow(messageLabel_);

  // Must come last: it uses the rows and the labels created above.
  reevaluate();
}

bool ConnectAIView::blocksConnect() const {
  // Just two of the location problems block. With another one the warning appears, but connecting
  // stays possible.
  const std::optional<AIConnect::LocationProblem> problem = AIConnect::appLocation(appFolder_).problem;
  return problem == AIConnect::LocationProblem::runningFromDiskImage ||
         problem == AIConnect::LocationProblem::translocated;
}

std::filesystem::path ConnectAIView::toolPath() const {
  return AIConnect::bundledCLI(info_.cliName.toStdString(), appFolder_);
}

QString ConnectAIView::command() const {
  return QString::fromStdString(AIConnect::claudeCodeCommand(info_.mcpServerName.toStdString(), toolPath()));
}

void ConnectAIView::reevaluate() {
  const VelmResolved resolved = velmResolve(this);
  // Any problem shows the warning, including those that do not block.
  location_->setVisible(AIConnect::appLocation(appFolder_).problem.has_value());
  const std::string server = info_.mcpServerName.toStdString();
  for (const MCPClientTarget& client : MCPClientTarget::all()) {
    for (ClientRow& row : rows_) {
      // Rows and clients are paired by id, not by position, so the two lists need not share an
      // order.
      if (row.id != client.id) continue;
      row.installed = AIConnect::isInstalled(server, client);
      const QColor color = row.installed ? resolved.status(VelmStatusKind::success)
                                         : resolved.semantic().primary;
      row.symbol->setSymbol(row.installed ? "checkmark.circle.fill" : "circle");
      row.symbol->setColor(color);
      ostraSetTextColor(row.name, color);
      row.button->setText(ostraButtonText(row.installed ? ostraText("Disconnect", "Ngắt kết nối") : ostraText("Connect", "Kết nối")));
      // A connected client can still be disconnected from a blocked location; just new connections
      // are held back.
      row.button->setEnabled(row.installed || !blocksConnect());
      // The row's identity: the client and the number of attempts so far.
      row.row->setObjectName(QString::fromStdString(row.id + "-" + std::to_string(refresh_)));
    }
  }
  ostraSetTextColor(intro_, resolved.semantic().secondary);
  const bool blocked = blocksConnect();
  command_->setText(command());
  // With no text interaction the command cannot be selected by hand either, in line with the
  // disabled copy button.
  command_->setTextInteractionFlags(blocked ? Qt::NoTextInteraction : Qt::TextSelectableByMouse);
  ostraSetTextColor(command_, blocked ? ostraTertiaryText(this) : resolved.semantic().primary);
  copy_->setEnabled(!blocked);
  // The message stays through later evaluations until another toggle or copy replaces it.
  messageLabel_->setVisible(message_.has_value());
  messageLabel_->setText(message_.value_or(QString()));
}

void ConnectAIView::toggle(const MCPClientTarget& client, bool installed) {
  const std::string server = info_.mcpServerName.toStdString();
  const std::string name = client.displayName;
  // A failure thrown as a std::exception becomes the message, and control continues to the refresh
  // below. The row then shows the state as it is read back, even if the attempt stopped halfway.
  try {
    if (installed) {
      AIConnect::uninstall(server, client);
      message_ = ostraText("Disconnected from %@.", "Đã ngắt kết nối %1$@.", {name});
    } else {
      AIConnect::install(server, toolPath(), {"mcp"}, client);
      message_ = ostraText("Connected to %@.", "Đã kết nối %1$@.", {name}) + QLatin1Char(' ') +
                 QString::fromStdString(client.restartHint);
    }
  } catch (const std::exception& error) {
    message_ = QString::fromStdString(error.what());
  }
  // Counts failed attempts too, and comes before reevaluate because the row names include it: a
  // client's row ends in "-0" at first and in "-1" after the first attempt.
  ++refresh_;
  reevaluate();
}

void ConnectAIView::copyCommand() {
  // Built afresh from the server name and tool path rather than read back from the label.
  const QString text = command();
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
  message_ = ostraText("Copied. Paste it into Terminal.", "Đã chép. Dán vào Terminal.");
  // Needed to bring the new message into view; refresh_ is unchanged, so the rows keep their
  // names.
  reevaluate();
}

void ConnectAIView::showEvent(QShowEvent* event) {
  // A client's configuration may have changed while the page was hidden, so the states are read
  // again before it appears.
  reevaluate();
  QWidget::showEvent(event);
}

void ConnectAIView::changeEvent(QEvent* event) {
  // The colours are set explicitly on the labels and symbols, so they would keep the old theme's
  // values without a new evaluation.
  if (event->type() == QEvent::PaletteChange) reevaluate();
  QWidget::changeEvent(event);
}

}  // namespace ostra
