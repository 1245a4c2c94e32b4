#include "WindowGallery.h"

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include "OstraCore/OstraL.h"

namespace testing_support {

std::string writeGalleryPng(QWidget* widget, const std::string& name) {
  const char* appearance = std::getenv("OSTRA_APPEARANCE");
  const std::filesystem::path folder = std::filesystem::path(ZWIL_BINARY_DIR) / "gallery" / "app" /
                                       ((appearance && *appearance ? std::string(appearance) : "system") + "-" +
                                        (ostra::ostraIsVietnamese() ? std::string("vi") : std::string("en")));
  std::filesystem::create_directories(folder);
  widget->show();
  QApplication::processEvents();
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.fill(widget->palette().color(QPalette::Window));
  widget->render(&image);
  const std::string path = (folder / (name + ".png")).string();
  EXPECT_TRUE(image.save(QString::fromStdString(path))) << path;
  return path;
}

}  // namespace testing_support
