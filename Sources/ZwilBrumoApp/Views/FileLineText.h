#pragma once
// A one-line text that shortens itself to its width with an ellipsis where its owner wants it
// (middle for a file name, so the extension stays; start for a folder, so the nearest folders
// stay). The text can be selected and copied. GUI thread.

#include <QLabel>

namespace zwil {

class FileLineText : public QLabel {
  Q_OBJECT

 public:
  FileLineText(QString text, Qt::TextElideMode mode, QWidget* parent = nullptr);

  const QString& fullText() const { return full_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void fit();

  QString full_;
  Qt::TextElideMode mode_;
};

}  // namespace zwil
