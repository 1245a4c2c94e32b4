#pragma once
// The one table of texts that send the user to a macOS facility, each with the words a Linux
// user needs instead (the fewest words changed). Code uses the Linux text through the named
// entries; the interface can map a text it receives with forLinux. Constant; thread-safe.

#include <span>
#include <string_view>

namespace platform::LinuxWording {

struct Replacement {
  std::string_view macText;
  std::string_view linuxText;
};

// Photo library access: only part of the library may be used. The dialog needs a display; without
// one (a server reached over SSH) the user records the grant in its file, at its default place.
inline constexpr Replacement kPhotosLimited{
    "ZwilBrumo only has access to some of your photos. Allow Full Access in System Settings "
    "\u2192 Privacy & Security \u2192 Photos \u2192 ZwilBrumo.",
    "ZwilBrumo only has access to some of your photos. Allow Full Access in ZwilBrumo's Photos "
    "access dialog (with no display: write the word authorized into "
    "~/.config/app.velmora.zwilbrumo/photos-access)."};

// Photo library access: none.
inline constexpr Replacement kPhotosDenied{
    "ZwilBrumo needs access to Photos: System Settings \u2192 Privacy & Security \u2192 Photos "
    "\u2192 turn on ZwilBrumo.",
    "ZwilBrumo needs access to your photo library: ZwilBrumo's Photos access dialog \u2192 Allow "
    "Full Access (with no display: write the word authorized into "
    "~/.config/app.velmora.zwilbrumo/photos-access)."};

// Photo library access: the library folder itself is out of reach. On Linux that is its
// permissions, not a grant; the text replaces the same macOS text as kPhotosDenied (so forLinux,
// which has one answer per text, leaves it out) and names the folder at its usual place.
inline constexpr Replacement kPhotosRestricted{
    kPhotosDenied.macText,
    "ZwilBrumo needs access to your photo library: give ZwilBrumo access through the folder's "
    "permissions (~/Pictures must be readable and writable by you)."};

// The find action's title: the library is the Pictures folder, not Apple's application.
inline constexpr Replacement kFindPhotosTitle{"Find Duplicate Photos in Photos",
                                              "Find Duplicate Photos in the Photo Library"};

// The photo actions, as agents and users read them: the photo library is the Pictures folder,
// ZwilBrumo asks its own confirmation, and deleted photos go to the Trash.
inline constexpr Replacement kFindPhotosDescription{
    "Find identical and near-duplicate photos in the Apple Photos library (optionally one year or "
    "the last N days). Changes nothing. Uses the ZwilBrumo app (it asks for Photos access the "
    "first time). Returns a scan_id and groups with the photo to keep (favorites first, then "
    "highest resolution).",
    "Find identical and near-duplicate photos in the photo library, the Pictures folder "
    "(optionally one year or the last N days). Changes nothing. Uses the ZwilBrumo app (it asks "
    "for photo library access the first time). Returns a scan_id and groups with the photo to "
    "keep (favorites first, then highest resolution)."};

inline constexpr Replacement kAlbumPhotosDescription{
    "Put the extra photos from a photo scan into the album \"ZwilBrumo \u2013 Duplicates\" so the "
    "user can review and delete them in Photos. Never deletes anything.",
    "Put the extra photos from a photo scan into the album \"ZwilBrumo \u2013 Duplicates\" so the "
    "user can review and delete them in the Pictures folder. Never deletes anything."};

inline constexpr Replacement kDeletePhotosDescription{
    "Delete the extra copies from a photo scan the standard Photos way: macOS shows its own "
    "confirmation, and photos go to Recently Deleted for 30 days (recoverable). By default only "
    "identical groups; similar groups only with include_similar or when listed. Favorites are "
    "never deleted. Ask the user first.",
    "Delete the extra copies from a photo scan the standard way: ZwilBrumo shows its own "
    "confirmation, and photos go to the Trash (recoverable). By default only identical groups; "
    "similar groups only with include_similar or when listed. Favorites are never deleted. Ask "
    "the user first."};

// The end of the find text, followed by the scan id and ".".
inline constexpr Replacement kFindPhotosClosing{
    "\nNothing was changed. To collect the extras in the album \"ZwilBrumo \u2013 Duplicates\" "
    "(for you to review and delete in Photos): album_photo_duplicates with scan_id ",
    "\nNothing was changed. To collect the extras in the album \"ZwilBrumo \u2013 Duplicates\" "
    "(for you to review and delete in the Pictures folder): album_photo_duplicates with scan_id "};

// The album text after "Added N photo(s) to the album \"" and the album's name.
inline constexpr Replacement kAlbumPhotosTail{
    "\". Nothing was deleted \u2014 review the album in Photos and delete what you don't need "
    "(Photos keeps deleted items 30 days in Recently Deleted).",
    "\". Nothing was deleted \u2014 review the album in the Pictures folder and delete what you "
    "don't need (deleted items go to the Trash)."};

// The delete text after "Moved N".
inline constexpr Replacement kDeletePhotosTail{
    " photo(s) to Recently Deleted in Photos \u2014 recoverable for 30 days (Photos \u2192 Recently "
    "Deleted \u2192 Recover). The best copy of each group was kept; Favorites are never deleted.",
    " photo(s) to the Trash \u2014 recoverable until the Trash is emptied (file manager \u2192 Trash "
    "\u2192 Restore). The best copy of each group was kept; Favorites are never deleted."};

inline constexpr Replacement kDeletePhotosDeclined{
    "Nothing was deleted (you chose not to delete in the macOS dialog).",
    "Nothing was deleted (you chose not to delete in the ZwilBrumo dialog)."};

// The tool cannot find or start the application that may use the photo library.
inline constexpr Replacement kPhotosNeedApp{
    "Photos features need the ZwilBrumo app. Install and open it once, then try again.",
    "Photo library features need the ZwilBrumo app. Install and open it once, then try again."};

// The agent instructions: the user's words in rule 1, and the closing line on photos.
inline constexpr Replacement kAgentsMyMac{"(\"clean up my Mac\")", "(\"clean up my computer\")"};
inline constexpr Replacement kAgentsPhotos{
    "For the Apple Photos library use find_photo_duplicates \u2192 album_photo_duplicates (collect "
    "in an album) or delete_photo_duplicates (moves to Photos' Recently Deleted for 30 days; macOS "
    "asks the user to confirm).",
    "For the photo library (the Pictures folder) use find_photo_duplicates \u2192 "
    "album_photo_duplicates (collect in an album) or delete_photo_duplicates (moves to the Trash; "
    "ZwilBrumo asks the user to confirm)."};

// The skipped note on folders the walk could not read, before their paths: on Linux access is
// given through the folders' own permissions.
inline constexpr Replacement kSkippedUnreadable{
    " folder(s) could not be read \u2014 give ZwilBrumo access in System Settings \u2192 Privacy & "
    "Security \u2192 Files and Folders: ",
    " folder(s) could not be read \u2014 give ZwilBrumo access through the folders' permissions: "};

// The desktop application's own texts, written in English and Vietnamese alike; the window shows
// the Linux pair through ostraL.
struct Pair {
  std::string_view english;
  std::string_view vietnamese;
};

struct InterfaceReplacement {
  Pair macText;
  Pair linuxText;
};

// The toast after a cleanup: the undo shortcut.
inline constexpr InterfaceReplacement kWindowMovedToast{
    {"Moved %@ files to the Trash (%@). Undo with \u2318Z.",
     "Đã chuyển %1$@ file vào Thùng rác (%2$@). Hoàn tác bằng \u2318Z."},
    {"Moved %@ files to the Trash (%@). Undo with Ctrl+Z.",
     "Đã chuyển %1$@ file vào Thùng rác (%2$@). Hoàn tác bằng Ctrl+Z."}};

// The photo library is the Pictures folder; "Photos" named Apple's application.
inline constexpr InterfaceReplacement kWindowPhotoScanning{
    {"Scanning Photos… large libraries take a few minutes.",
     "Đang quét Photos… thư viện lớn mất vài phút."},
    {"Scanning the photo library… large libraries take a few minutes.",
     "Đang quét thư viện ảnh… thư viện lớn mất vài phút."}};

inline constexpr InterfaceReplacement kWindowPhotosCollected{
    {"Added %@ photos to the album “%@”. Nothing was deleted — review them in Photos and delete "
     "what you don't need.",
     "Đã thêm %1$@ ảnh vào album “%2$@”. Không xoá gì — xem trong Photos rồi xoá ảnh bạn không "
     "cần."},
    {"Added %@ photos to the album “%@”. Nothing was deleted — review them in the Pictures folder "
     "and delete what you don't need.",
     "Đã thêm %1$@ ảnh vào album “%2$@”. Không xoá gì — xem trong thư mục Ảnh rồi xoá ảnh bạn "
     "không cần."}};

// Deleted photos go to the Trash, which keeps them until it is emptied.
inline constexpr InterfaceReplacement kWindowPhotosDeleted{
    {"Done. Deleted photos are in Photos › Recently Deleted for 30 days if you change your mind.",
     "Xong. Ảnh đã xoá nằm trong Photos › Đã xoá gần đây 30 ngày nếu bạn đổi ý."},
    {"Done. Deleted photos are in the Trash if you change your mind.",
     "Xong. Ảnh đã xoá nằm trong Thùng rác nếu bạn đổi ý."}};

// Access is granted in the application's own Photos access dialog.
inline constexpr InterfaceReplacement kWindowPhotosDenied{
    {"ZwilBrumo needs access to Photos. Turn it on in System Settings › Privacy & Security › "
     "Photos.",
     "ZwilBrumo cần quyền truy cập Ảnh. Bật ở Cài đặt hệ thống › Quyền riêng tư & Bảo mật › Ảnh."},
    {"ZwilBrumo needs access to your photo library. Turn it on in ZwilBrumo's Photos access "
     "dialog.",
     "ZwilBrumo cần quyền truy cập thư viện ảnh. Bật ở hộp thoại quyền truy cập Ảnh của "
     "ZwilBrumo."}};

// The library folder itself is out of reach: its permissions are the cause, as the tool says,
// and no answer in the access dialog helps. Names the folder at its usual place.
inline constexpr InterfaceReplacement kWindowPhotosRestricted{
    kWindowPhotosDenied.macText,
    {kPhotosRestricted.linuxText,
     "ZwilBrumo cần quyền truy cập thư viện ảnh: hãy cấp quyền cho ZwilBrumo qua quyền của thư "
     "mục (~/Pictures phải cho phép bạn đọc và ghi)."}};

inline constexpr InterfaceReplacement kWindowPhotosLimited{
    {"ZwilBrumo can see only some of your photos. Allow Full Access in System Settings › Privacy "
     "& Security › Photos.",
     "ZwilBrumo chỉ thấy một phần ảnh. Hãy cho phép Truy cập đầy đủ ở Cài đặt hệ thống › Quyền "
     "riêng tư & Bảo mật › Ảnh."},
    {"ZwilBrumo can see only some of your photos. Allow Full Access in ZwilBrumo's Photos access "
     "dialog.",
     "ZwilBrumo chỉ thấy một phần ảnh. Hãy cho phép Truy cập đầy đủ ở hộp thoại quyền truy cập "
     "Ảnh của ZwilBrumo."}};

// A file line's reveal button: the file manager stands in for Finder.
inline constexpr InterfaceReplacement kWindowShowInFinder{
    {"Show in Finder", "Hiện trong Finder"}, {"Show in Folder", "Hiện trong thư mục"}};

// The note on folders the scan could not read: access is the folder's own permissions, changed
// in the file manager, where the button shows the first such folder.
inline constexpr InterfaceReplacement kWindowOpenPrivacySettings{
    {"Open Privacy Settings", "Mở cài đặt quyền riêng tư"},
    {"Show in File Manager", "Hiện trong trình quản lý file"}};

// The photo library is the Pictures folder; "Photos" named Apple's application.
inline constexpr InterfaceReplacement kWindowPhotoLibrary{
    {"Photos library", "Thư viện Photos"}, {"Photo library", "Thư viện ảnh"}};

// ZwilBrumo asks its own confirmation, and deleted photos go to the Trash.
inline constexpr InterfaceReplacement kWindowPhotosCardDescription{
    {"Finds identical and similar photos. ZwilBrumo never deletes without the macOS confirmation, "
     "and Photos keeps deleted items for 30 days.",
     "Tìm ảnh giống hệt và gần giống. ZwilBrumo không xoá khi chưa có xác nhận của macOS, và "
     "Photos giữ ảnh đã xoá 30 ngày."},
    {"Finds identical and similar photos. ZwilBrumo never deletes without your confirmation, and "
     "deleted photos go to the Trash.",
     "Tìm ảnh giống hệt và gần giống. ZwilBrumo không xoá khi chưa có xác nhận của bạn, và ảnh "
     "đã xoá vào Thùng rác."}};

inline constexpr InterfaceReplacement kWindowDeleteExtrasHelp{
    {"macOS asks you to confirm. Photos go to Recently Deleted for 30 days. Favorites are never "
     "deleted.",
     "macOS sẽ hỏi xác nhận. Ảnh vào mục Đã xoá gần đây 30 ngày. Ảnh Yêu thích không bao giờ bị "
     "xoá."},
    {"ZwilBrumo asks you to confirm. Photos go to the Trash. Favorites are never deleted.",
     "ZwilBrumo sẽ hỏi xác nhận. Ảnh vào Thùng rác. Ảnh Yêu thích không bao giờ bị xoá."}};

// Access to the photo library is given in the application's own dialog.
inline constexpr InterfaceReplacement kWindowPhotoAccessButton{
    {"Open Privacy Settings", "Mở cài đặt Quyền riêng tư"},
    {"Open Photo Access…", "Mở quyền truy cập ảnh…"}};

// Nothing asks for permission on Linux: a folder that cannot be listed lacks read permission.
inline constexpr InterfaceReplacement kWindowFolderUnlisted{
    {"Ask permission on scan", "Sẽ xin quyền khi quét"},
    {"No permission to read", "Không có quyền đọc"}};

inline constexpr InterfaceReplacement kWindowPermissionNote{
    {"macOS may ask for permission to look in Desktop, Documents or Downloads — click Allow. You "
     "can also drag folders here.",
     "macOS có thể hỏi quyền xem Màn hình nền, Tài liệu, Tải về — bấm Cho phép. Có thể kéo thư "
     "mục vào cửa sổ này."},
    {"Folders ZwilBrumo cannot read are listed after the scan — check their permissions. You can "
     "also drag folders here.",
     "Thư mục ZwilBrumo không đọc được sẽ được liệt kê sau khi quét — hãy kiểm tra quyền của "
     "chúng. Có thể kéo thư mục vào cửa sổ này."}};

inline constexpr InterfaceReplacement kWindowChooseSomething{
    {"Choose a folder or your Photos library to start.",
     "Chọn một thư mục hoặc thư viện Photos để bắt đầu."},
    {"Choose a folder or your photo library to start.",
     "Chọn một thư mục hoặc thư viện ảnh để bắt đầu."}};

// The settings window's AI tab: the tool runs on this computer.
inline constexpr InterfaceReplacement kSettingsAIIntro{
    {"Let AI assistants use %@. They run its actions on this Mac \u2014 nothing is uploaded by %@.",
     "Cho trợ lý AI dùng %1$@. AI gọi các hành động ngay trên máy này \u2014 %1$@ không tải gì lên "
     "mạng."},
    {"Let AI assistants use %@. They run its actions on this computer \u2014 nothing is uploaded by "
     "%@.",
     "Cho trợ lý AI dùng %1$@. AI gọi các hành động ngay trên máy này \u2014 %1$@ không tải gì lên "
     "mạng."}};

// A registration must point at an installed copy: ~/.local, /opt or /usr on Linux.
inline constexpr InterfaceReplacement kSettingsLocationTitle{
    {"Move %@ to your Applications folder first",
     "Hãy kéo %1$@ vào thư mục Ứng dụng (Applications) trước"},
    {"Move %@ to an installed location first", "Hãy chuyển %1$@ vào nơi cài đặt trước"}};

inline constexpr InterfaceReplacement kSettingsLocationDetail{
    {"Drag %@ into Applications, open it from there, then connect. Otherwise your AI app may lose "
     "track of it after a restart.",
     "Kéo %1$@ vào Applications, mở lại từ đó rồi mới bấm Kết nối. Nếu không, ứng dụng AI có thể "
     "không tìm thấy %1$@ sau khi khởi động lại máy."},
    {"Move %@ into an installed location (~/.local, /opt or /usr), open it from there, then "
     "connect. Otherwise your AI app may lose track of it after a restart.",
     "Chuyển %1$@ vào nơi cài đặt (~/.local, /opt hoặc /usr), mở lại từ đó rồi mới bấm Kết nối. "
     "Nếu không, ứng dụng AI có thể không tìm thấy %1$@ sau khi khởi động lại máy."}};

// The About tab's log button shows the log in the file manager; the problem report's tip names it.
inline constexpr InterfaceReplacement kSettingsShowLogs{
    {"Show Logs in Finder", "Mở thư mục log"}, {"Show Logs in Folder", "Mở thư mục log"}};

inline constexpr InterfaceReplacement kProblemReportTip{
    {"Tip: attach the log file (Settings \u203a About \u203a Show Logs in Finder).",
     "Mẹo: đính kèm file log (Cài đặt \u203a Giới thiệu \u203a Mở thư mục log)."},
    {"Tip: attach the log file (Settings \u203a About \u203a Show Logs in Folder).",
     "Mẹo: đính kèm file log (Cài đặt \u203a Giới thiệu \u203a Mở thư mục log)."}};

// The application's privacy promise: it runs on this computer.
inline constexpr InterfaceReplacement kAppPrivacySummary{
    {"ZwilBrumo scans only the folders you choose, on this Mac. Nothing is uploaded. Files go to the "
     "Trash, never deleted permanently.",
     "ZwilBrumo chỉ quét các thư mục bạn chọn, ngay trên máy. Không tải gì lên mạng. Tệp chỉ vào "
     "Thùng rác, không bao giờ xoá hẳn."},
    {"ZwilBrumo scans only the folders you choose, on this computer. Nothing is uploaded. Files go "
     "to the Trash, never deleted permanently.",
     "ZwilBrumo chỉ quét các thư mục bạn chọn, ngay trên máy. Không tải gì lên mạng. Tệp chỉ vào "
     "Thùng rác, không bao giờ xoá hẳn."}};

// Every interface replacement, in the order above.
std::span<const InterfaceReplacement> interfaceAll();

// Every replacement, in the order above.
std::span<const Replacement> all();

// The Linux text for a text of the table; any other text as it is.
std::string_view forLinux(std::string_view text);

}  // namespace platform::LinuxWording
