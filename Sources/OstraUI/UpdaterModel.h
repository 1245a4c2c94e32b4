#pragma once
// The observable front of a software-update framework: whether updating can work in this build
// at all (decided once, at creation), whether a check may start now (mirrored from the updater
// through the event loop), the automatic-check setting and an immediate check. Linux has no such
// framework for this application: the plain constructor gives a model that is unavailable for
// good, whose check does nothing. A framework plugs in as an UpdateController. Main thread.

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace ostra {

// An update framework's updater controller, as the model uses it.
class UpdateController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  virtual bool automaticallyChecks() const = 0;
  virtual void setAutomaticallyChecks(bool on) = 0;
  virtual void checkForUpdates() = 0;
  virtual bool canCheckForUpdates() const = 0;

 signals:
  // From any thread.
  void canCheckForUpdatesChanged(bool canCheck);
};

class UpdaterModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

 public:
  // Where the application runs from and the settings it was built with.
  struct Bundle {
    QString location;         // an application bundle's location ends in ".app"
    QVariantMap information;  // kFeedKey and kPublicKeyKey: non-empty texts
  };
  using ControllerFactory = std::function<std::unique_ptr<UpdateController>()>;

  static constexpr const char* kFeedKey = "UpdateFeedURL";
  static constexpr const char* kPublicKeyKey = "UpdatePublicKey";

  // No update framework: unavailable.
  explicit UpdaterModel(QObject* parent = nullptr);
  // Available when the bundle qualifies; only then is a controller made (and started).
  UpdaterModel(const Bundle& bundle, const ControllerFactory& makeController,
               QObject* parent = nullptr);
  ~UpdaterModel() override;

  bool isAvailable() const { return controller_ != nullptr; }
  bool canCheckForUpdates() const { return canCheck_; }
  // False without a controller.
  bool automaticallyChecks() const;
  // Written to the controller when there is one; observers are told in every case.
  void setAutomaticallyChecks(bool on);
  // Starts a check now; does nothing without a controller.
  void checkForUpdates();

  // Whether a bundle qualifies for updating.
  static bool qualifies(const Bundle& bundle);

 signals:
  // Any change of what the model shows.
  void changed();
  void canCheckForUpdatesChanged(bool canCheck);

 private:
  void mirror(bool canCheck);

  bool canCheck_ = false;
  std::unique_ptr<UpdateController> controller_;
};

}  // namespace ostra
