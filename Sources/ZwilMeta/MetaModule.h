#pragma once
// The plain C boundary between the platform layer and the loadable metadata module
// (libzwilmeta.so), which alone links libexiv2. Loading it only when the first photo's metadata is
// read keeps libexiv2 and its start-up work out of every run that reads none. Only plain data
// crosses: paths, byte buffers and the texts of the fields below; what they mean is decided on
// the caller's side. Bump kZwilMetaVersion whenever this table changes.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kZwilMetaVersion = 1 };

// The fields read, each named by its libexiv2 key.
enum ZwilMetaField {
  kZwilMetaExifDateTimeOriginal,    // Exif.Photo.DateTimeOriginal
  kZwilMetaExifOffsetTimeOriginal,  // Exif.Photo.OffsetTimeOriginal
  kZwilMetaExifRating,              // Exif.Image.Rating
  kZwilMetaExifOrientation,         // Exif.Image.Orientation
  kZwilMetaXmpCreateDate,           // Xmp.xmp.CreateDate
  kZwilMetaXmpDateCreated,          // Xmp.photoshop.DateCreated
  kZwilMetaXmpRating,               // Xmp.xmp.Rating
  kZwilMetaFieldCount
};

// A field's text as libexiv2 writes it, `size` bytes (EXIF text may hold NULs, so there is no
// terminator to rely on); `text` is NULL when the field is missing, has no value or cannot be
// read.
typedef struct ZwilMetaText {
  char* text;
  size_t size;
} ZwilMetaText;

// Every field, indexed by ZwilMetaField. The texts belong to the module: hand them back with
// freeValues, whatever the call that filled them returned.
typedef struct ZwilMetaValues {
  ZwilMetaText field[kZwilMetaFieldCount];
} ZwilMetaValues;

typedef struct ZwilMetaApi {
  uint32_t version;  // kZwilMetaVersion of the module
  // Mutes libexiv2 and starts its XMP toolkit; once, before any read. The reads may then run on
  // any number of threads at once.
  void (*start)(void);
  // 0 and the fields of the file at `path` (its EXIF and embedded XMP); nonzero when the file
  // cannot be opened or read as a picture.
  int (*readPhoto)(const char* path, ZwilMetaValues* out);
  // 0 and the XMP fields of an XMP packet (a sidecar's content); nonzero when it is not XMP.
  int (*readPacket)(const char* packet, size_t size, ZwilMetaValues* out);
  void (*freeValues)(ZwilMetaValues* values);
} ZwilMetaApi;

// The one exported symbol: the table above.
static const char kZwilMetaEntry[] = "zwil_meta_api";

#ifdef __cplusplus
}
#endif
