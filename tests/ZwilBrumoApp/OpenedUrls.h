#pragma once
// Takes the desktop's file URLs while it lives, instead of a real application opening them.

#include <QObject>
#include <QUrl>

#include <vector>

class OpenedUrls : public QObject {
  Q_OBJECT

 public:
  OpenedUrls();
  ~OpenedUrls() override;
  std::vector<QUrl> urls;

 public slots:
  void take(const QUrl& url) { urls.push_back(url); }
};
