#pragma once
// The settings window's About tab: the application's icon, name, maker and version; the update
// controls when updating is available; the privacy statement; the ways to get help (a prepared
// problem report by mail, the log file in the file manager, the website, a mail to support); and
// the terms and the open-source acknowledgements. Everything comes from the identity record and
// the update model, read again whenever the model changes. Main thread.

#include <QWidget>

#include "OstraUI/OstraAppInfo.h"

class QCheckBox;
class QPushButton;
class QToolButton;

namespace ostra {

class OstraForm;
class UpdaterModel;

class AboutView : public QWidget {
  Q_OBJECT

 public:
  // The model must outlive the view (the application owns it).
  AboutView(OstraAppInfo info, UpdaterModel& updater, QWidget* parent = nullptr);

  // Reads the model again.
  void reevaluate();

 private:
  OstraAppInfo info_;
  UpdaterModel& updater_;
  OstraForm* form_;
  QCheckBox* automatic_;
  QPushButton* check_;
  QToolButton* licensesToggle_;
  QWidget* licenses_;
};

}  // namespace ostra
