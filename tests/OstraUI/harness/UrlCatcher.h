#pragma once
// Catches the links the kit opens through QDesktopServices while it lives: every scheme it is
// given goes to it instead of the desktop's handler.

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace ostra_test {

class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  explicit UrlCatcher(QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"),
                                             QStringLiteral("mailto"), QStringLiteral("file")})
      : schemes_(std::move(schemes)) {
    for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  ~UrlCatcher() override {
    for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
  }

  const QList<QUrl>& opened() const { return opened_; }

 public slots:
  void open(const QUrl& url) { opened_.append(url); }

 private:
  QStringList schemes_;
  QList<QUrl> opened_;
};

}  // namespace ostra_test
