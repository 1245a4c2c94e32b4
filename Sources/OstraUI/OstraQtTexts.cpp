/*
 * Translates Qt's built-in texts by looking them up in a fixed table. ostraInstallQtTexts() adds
 * one QtTexts translator to the application, and Qt then asks it for each text it translates. A
 * text found in the table is replaced; for one that is missing, Qt goes on to its other
 * translators and finally to the source text.
 */
#include "OstraUI/OstraQtTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

#include "OstraCore/OstraL.h"

namespace ostra {

namespace {

// Qt's source texts (whatever their context) and their Vietnamese, with the interface's own
// words where it has them ("Huỷ", "Thư mục"). Mnemonics stay on a letter of the translation.
const QHash<QString, QString>& vietnamese() {
  // Built on first use and kept for the life of the program. Keys must match Qt's source text
  // exactly, including "&", the colon and trailing spaces: "Close" and "&Close" are separate
  // entries, and "Show " ends in a space. A "%1" must survive in the translation, since the value
  // is filled in afterwards.
  static const QHash<QString, QString> table = {
      // The folder chooser.
      {"Look in:", "Tìm trong:"},
      {"Directory:", "Thư mục:"},
      {"File &name:", "Tên &file:"},
      {"Files of type:", "Loại file:"},
      {"Directories", "Thư mục"},
      {"&Choose", "&Chọn"},
      {"&Open", "&Mở"},
      {"&Save", "&Lưu"},
      {"Find Directory", "Tìm thư mục"},
      {"Back", "Quay lại"},
      {"Go back", "Quay lại"},
      {"Forward", "Tiến tới"},
      {"Go forward", "Tiến tới"},
      {"Parent Directory", "Thư mục cha"},
      {"Go to the parent directory", "Lên thư mục cha"},
      {"Create New Folder", "Tạo thư mục mới"},
      {"Create a New Folder", "Tạo một thư mục mới"},
      {"List View", "Dạng danh sách"},
      {"Change to list view mode", "Chuyển sang dạng danh sách"},
      {"Detail View", "Dạng chi tiết"},
      {"Change to detail view mode", "Chuyển sang dạng chi tiết"},
      {"Sidebar", "Thanh bên"},
      {"List of places and bookmarks", "Danh sách các nơi và dấu trang"},
      {"Files", "File"},
      {"&Rename", "Đổi &tên"},
      {"&Delete", "&Xoá"},
      {"Show &hidden files", "Hiện file &ẩn"},
      {"&New Folder", "Thư mục &mới"},
      {"New Folder", "Thư mục mới"},
      {"Show ", "Hiện "},
      {"Are you sure you want to delete '%1'?", "Bạn có chắc muốn xoá '%1'?"},
      {"Could not delete directory.", "Không xoá được thư mục."},
      // The folders' list and its columns.
      {"Computer", "Máy tính"},
      {"Name", "Tên"},
      {"Size", "Kích thước"},
      {"Type", "Loại"},
      {"Date Modified", "Ngày sửa"},
      {"Folder", "Thư mục"},
      {"Drive", "Ổ đĩa"},
      // Standard buttons.
      {"Cancel", "Huỷ"},
      {"&Cancel", "&Huỷ"},
      {"Close", "Đóng"},
      {"&Close", "Đó&ng"},
      {"Open", "Mở"},
      {"Save", "Lưu"},
      {"&Yes", "&Có"},
      {"&No", "&Không"},
      {"Apply", "Áp dụng"},
      {"Help", "Trợ giúp"},
      // A text field's and a selectable label's menu.
      {"&Undo", "&Hoàn tác"},
      {"&Redo", "&Làm lại"},
      {"Cu&t", "&Cắt"},
      {"&Copy", "&Sao chép"},
      {"Copy &Link Location", "Sao chép địa chỉ &liên kết"},
      {"&Paste", "&Dán"},
      {"Delete", "Xoá"},
      {"Select All", "Chọn tất cả"},
  };
  return table;
}

class QtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;

  // The base class reports itself empty until a catalogue is loaded, and no catalogue is loaded
  // here; Qt announces no language change for an empty translator.
  bool isEmpty() const override { return false; }

  // The context is ignored, so an entry applies wherever its source text is translated, including
  // the application's own tr() calls. A missing key gives a null QString, which is how a
  // translator tells Qt that it has no answer.
  QString translate(const char*, const char* sourceText, const char*, int) const override {
    return vietnamese().value(QString::fromUtf8(sourceText));
  }
};

}  // namespace

void ostraInstallQtTexts() {
  static bool installed = false;
  // The flag is set only after these checks pass, so a call made before the application object
  // exists does nothing and a later one can still install.
  if (installed || !ostraIsVietnamese() || !QCoreApplication::instance()) return;
  installed = true;
  // Installing does not transfer ownership; the application object frees the translator as its
  // parent.
  QCoreApplication::installTranslator(new QtTexts(QCoreApplication::instance()));
}

}  // namespace ostra
