#pragma once
// A settings page in the grouped style: a scrolling column of sections, each an optional header
// above a rounded panel whose rows are parted by thin lines; rows of a label and a value; and
// links that open their destination with the desktop's default handler. Main thread.

#include <string_view>
#include <vector>

#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>

#include "OstraCore/OstraL.h"

class QLabel;
class QVBoxLayout;

namespace ostra {

class VelmSurface;

class OstraFormSection : public QWidget {
  Q_OBJECT

 public:
  OstraFormSection(const QString& header, QWidget* parent);

  // Adds a row at the end of the panel, with a line above it when it is not the first.
  void addRow(QWidget* row);
  QWidget* panel() const;
  int rowCount() const { return rowCount_; }
  QLabel* headerLabel() const { return header_; }  // null without a header

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshLook();

  QLabel* header_ = nullptr;
  VelmSurface* panel_;
  QVBoxLayout* rows_;
  int rowCount_ = 0;
};

class OstraForm : public QScrollArea {
  Q_OBJECT

 public:
  explicit OstraForm(QWidget* parent = nullptr);

  // A new section at the end; an empty header gives a section without one.
  OstraFormSection* addSection(const QString& header = {});
  // A widget below the sections.
  void addBelow(QWidget* widget);
  QWidget* page() const;

 private:
  QVBoxLayout* column_;
};

// A row with `label` at the leading edge and `value` at the trailing edge.
QWidget* ostraLabelledRow(const QString& label, QWidget* value, QWidget* parent);

// A text shown as written on a button: "&" marks no shortcut.
QString ostraButtonText(QString text);

// A link: opens its URL through QDesktopServices when clicked; disabled without a valid URL.
// Drawn in the tint of its window's brand, read when painted.
class OstraLink : public QPushButton {
  Q_OBJECT

 public:
  OstraLink(const QString& title, QUrl url, QWidget* parent);
  const QUrl& url() const { return url_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QUrl url_;
};

// An interface text (ostraL) as a QString.
QString ostraText(std::string_view english, std::string_view vietnamese,
                  const std::vector<OstraArg>& args = {});

// Sets `role` of the widget's palette to `color` in every state.
void ostraSetTextColor(QWidget* widget, const QColor& color,
                       QPalette::ColorRole role = QPalette::WindowText);

// Text colours of the grouped style, from the widget's appearance.
QColor ostraSecondaryText(const QWidget* widget);
QColor ostraTertiaryText(const QWidget* widget);

}  // namespace ostra
