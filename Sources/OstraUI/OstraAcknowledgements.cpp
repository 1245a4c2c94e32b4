/*
 * Supplies the licence notices that open an application's list of acknowledgements, as ready
 * display texts. Each entry starts with the library's name and its licence or public-domain
 * status. Entries under the longer licences point to the licence text, while the MIT ones carry it
 * whole, appended by the helper expatNotice. The OstraAppInfo constructor puts this list ahead of
 * the application's own lines, so the order here is the order in that record.
 */
#include "OstraUI/OstraAcknowledgements.h"

namespace ostra {

namespace {

// The Expat (MIT) licence asks for its notice in every copy, so its text travels with the line.
QString expatNotice(const QString& copyright) {
  return copyright + QStringLiteral(
      "\n\nPermission is hereby granted, free of charge, to any person obtaining a copy of this "
      "software and associated documentation files (the \"Software\"), to deal in the Software "
      "without restriction, including without limitation the rights to use, copy, modify, merge, "
      "publish, distribute, sublicense, and/or sell copies of the Software, and to permit persons "
      "to whom the Software is furnished to do so, subject to the following conditions:\n\n"
      "The above copyright notice and this permission notice shall be included in all copies or "
      "substantial portions of the Software.\n\n"
      "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, "
      "INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR "
      "PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE "
      "FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR "
      "OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER "
      "DEALINGS IN THE SOFTWARE.");
}

}  // namespace

// Builds a new list from literals on each call and keeps no state, so a caller may append to its
// result without affecting another's.
QStringList ostraBuiltInAcknowledgements() {
  return {
      QStringLiteral(
          "Qt 6 \u2014 GNU Lesser General Public License v3. Copyright \u00a9 The Qt Company Ltd. "
          "and other contributors. Licence text: /usr/share/common-licenses/LGPL-3 and "
          "https://www.gnu.org/licenses/lgpl-3.0.html; source: https://download.qt.io/"),
      QStringLiteral(
          "libvips \u2014 GNU Lesser General Public License v2.1 or later. Copyright \u00a9 John "
          "Cupitt, Kirk Martinez, Joe Padfield and contributors. Licence text: "
          "/usr/share/common-licenses/LGPL-2.1 and https://www.gnu.org/licenses/lgpl-2.1.html; "
          "source: https://github.com/libvips/libvips"),
      QStringLiteral(
          "SQLite \u2014 public domain. Written by D. Richard Hipp and contributors, who dedicated "
          "it to the public domain: https://www.sqlite.org/copyright.html"),
      QStringLiteral(
          "OpenSSL 3 \u2014 Apache License 2.0. Copyright \u00a9 1998-2023 The OpenSSL Project "
          "Authors; \u00a9 1995-1998 Eric A. Young, Tim J. Hudson. Licence text: "
          "/usr/share/common-licenses/Apache-2.0 and https://www.apache.org/licenses/LICENSE-2.0"),
      QStringLiteral("nlohmann/json \u2014 MIT License. ") +
          expatNotice(QStringLiteral("Copyright \u00a9 2013-2022 Niels Lohmann.")),
      QStringLiteral("utf8proc \u2014 MIT License. ") +
          expatNotice(QStringLiteral(
              "Copyright \u00a9 2014-2021 Steven G. Johnson, Jiahao Chen, Tony Kelman, Jonas "
              "Fonseca, and other contributors; \u00a9 2009, 2013 Public Software Group e. V., "
              "Berlin, Germany. Its Unicode data: \u00a9 1991-2021 Unicode, Inc., under the "
              "Unicode License (https://www.unicode.org/license.txt).")),
      QStringLiteral(
          "Exiv2 \u2014 GNU General Public License v2 or later. Copyright \u00a9 2004-2023 Andreas "
          "Huggel and the Exiv2 authors. Licence text: /usr/share/common-licenses/GPL-2 and "
          "https://www.gnu.org/licenses/old-licenses/gpl-2.0.html; source: "
          "https://github.com/Exiv2/exiv2"),
  };
}

}  // namespace ostra
