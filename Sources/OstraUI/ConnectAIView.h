#pragma once
// The settings window's AI tab: registers the application's command-line tool as an MCP server
// with the AI desktop clients the kit knows (through AIConnect, which keeps a backup of each
// configuration), removes it again, and copies the Claude Code command line. Where the
// application runs from a removable disk or a mounted image the tool's path is temporary, so new
// registrations and the command are blocked there; any place that is not an installed location
// gets a warning. Nothing is cached: every evaluation reads the configurations and the location
// again. Main thread; configuration files are written synchronously (they are small).

#include <filesystem>
#include <optional>
#include <vector>

#include <QWidget>

#include "OstraCore/MCPClientTarget.h"
#include "OstraUI/OstraAppInfo.h"

class QLabel;
class QPushButton;

namespace ostra {

class OstraForm;
class OstraFormSection;
class VelmSymbolView;

class ConnectAIView : public QWidget {
  Q_OBJECT

 public:
  // `appFolder` holds the application's executable and the tool beside it.
  explicit ConnectAIView(OstraAppInfo info, std::filesystem::path appFolder = runningAppFolder(),
                         QWidget* parent = nullptr);

  // Connects the client when `installed` is false, else disconnects it; reports the outcome in
  // the message and evaluates every row again, whatever happened.
  void toggle(const MCPClientTarget& client, bool installed);
  // Puts the Claude Code command on the clipboard.
  void copyCommand();

  // Whether the location makes new registrations point at a vanishing path.
  bool blocksConnect() const;
  const std::optional<QString>& message() const { return message_; }
  int refreshCount() const { return refresh_; }

  // Reads the location and the configurations again and shows what they say.
  void reevaluate();

  // The folder of the running executable.
  static std::filesystem::path runningAppFolder();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct ClientRow {
    std::string id;
    QWidget* row;
    VelmSymbolView* symbol;
    QLabel* name;
    QPushButton* button;
    bool installed = false;
  };

  std::filesystem::path toolPath() const;
  QString command() const;

  OstraAppInfo info_;
  std::filesystem::path appFolder_;
  std::optional<QString> message_;
  int refresh_ = 0;

  OstraForm* form_;
  QLabel* intro_;
  OstraFormSection* location_;
  std::vector<ClientRow> rows_;
  QLabel* command_;
  QPushButton* copy_;
  QLabel* messageLabel_;
};

}  // namespace ostra
