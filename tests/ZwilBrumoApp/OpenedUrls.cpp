/*
 * Registers take() for the file scheme; destruction hands it back to the desktop.
 */
#include "OpenedUrls.h"

#include <QDesktopServices>

OpenedUrls::OpenedUrls() { QDesktopServices::setUrlHandler("file", this, "take"); }

OpenedUrls::~OpenedUrls() { QDesktopServices::unsetUrlHandler("file"); }
