#pragma once
// Pictures of the window written by the test run, for a person to look at:
// <build>/gallery/app/<appearance>-<language>/<name>.png, where the appearance is the run's
// OSTRA_APPEARANCE ("system" when unset) and the language the interface's. ZWIL_GALLERY_DIR, when
// set, stands in for <build>/gallery.

#include <string>

class QImage;
class QWidget;

namespace testing_support {

// Lays out and paints `widget` (shown, offscreen) and writes it; returns the file's path. With
// `turnEventLoop` false only pending layouts are done, so work queued meanwhile (a scan's end)
// waits until after the picture.
std::string writeGalleryPng(QWidget* widget, const std::string& name, bool turnEventLoop = true);
// Writes a picture made otherwise; returns the file's path.
std::string writeGalleryImage(const QImage& image, const std::string& name);

}  // namespace testing_support
