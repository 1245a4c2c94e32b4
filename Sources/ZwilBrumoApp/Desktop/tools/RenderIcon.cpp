// Writes the application icon as PNG files for the icon theme: RenderIcon <folder> <side>...
// gives <folder>/<side>x<side>/apps/app.velmora.zwilbrumo.png for each side.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QImage>
#include <QPainter>
#include <QString>

#include "ZwilBrumoApp/Desktop/AppIcon.h"

int main(int argc, char** argv) {
  // The program name, the folder and at least one side make three arguments.
  if (argc < 3) {
    std::fprintf(stderr, "usage: RenderIcon <folder> <side>...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int side = std::atoi(argv[i]);
    // atoi gives 0 for text that does not start with a number, so such an argument ends here too.
    // Icons for the sides before it are already written.
    if (side <= 0) {
      std::fprintf(stderr, "not a size: %s\n", argv[i]);
      return 2;
    }
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / size / "apps";
    std::filesystem::create_directories(folder);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show wherever the icon leaves its
    // background unpainted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    zwil::paintAppIcon(painter, side);
    // Painting has to be finished before the image is saved.
    painter.end();
    const std::string file = (folder / "app.velmora.zwilbrumo.png").string();
    if (!image.save(QString::fromStdString(file), "PNG")) {
      std::fprintf(stderr, "could not write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
