/*
 * Paints a widget into an image and saves it as a PNG in a folder picked from environment
 * variables and the interface language. writeGalleryPng hands its picture to writeGalleryImage,
 * which works out and creates the folder anew on each call.
 */
#include "WindowGallery.h"

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include "OstraCore/OstraL.h"

namespace testing_support {

namespace {

std::filesystem::path galleryFolder() {
  const char* appearance = std::getenv("OSTRA_APPEARANCE");
  // ZWIL_GALLERY_DIR stands in for the build's gallery folder in a run that cannot write there.
  const char* gallery = std::getenv("ZWIL_GALLERY_DIR");
  const std::filesystem::path base =
      gallery && *gallery ? std::filesystem::path(gallery) : std::filesystem::path(ZWIL_BINARY_DIR) / "gallery";
  const std::filesystem::path folder = base / "app" /
                                       ((appearance && *appearance ? std::string(appearance) : "system") + "-" +
                                        (ostra::ostraIsVietnamese() ? std::string("vi") : std::string("en")));
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

std::string writeGalleryImage(const QImage& image, const std::string& name) {
  const std::string path = (galleryFolder() / (name + ".png")).string();
  // A failed save marks the test as failed without stopping it, so the path is returned even then.
  EXPECT_TRUE(image.save(QString::fromStdString(path))) << path;
  return path;
}

std::string writeGalleryPng(QWidget* widget, const std::string& name, bool turnEventLoop) {
  widget->show();
  if (turnEventLoop) {
    QApplication::processEvents();
  } else {
    // Delivers posted layout requests to all objects (null receiver); timers and other queued
    // events stay pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
  QImage image(widget->size(), QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, so whatever the widget leaves unpainted needs this
  // background.
  image.fill(widget->palette().color(QPalette::Window));
  widget->render(&image);
  return writeGalleryImage(image, name);
}

}  // namespace testing_support
