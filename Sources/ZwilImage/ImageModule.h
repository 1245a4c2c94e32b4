#pragma once
// The plain C boundary between the engine and the loadable image module (libzwilimage.so), which
// alone links libvips. Loading it only when the first image is read keeps libvips and its ~100
// shared libraries out of every run that takes no image print. Only plain data crosses: paths,
// sizes, byte buffers and error text. Bump kZwilImageVersion whenever this table changes.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kZwilImageVersion = 1 };

// A decoded thumbnail: width × height pixels, 4 bytes (R, G, B, A) each, rows from the top.
// `rgba` belongs to the module; hand it back with freePicture.
typedef struct ZwilImagePicture {
  int32_t width;
  int32_t height;
  int32_t hasAlpha;
  uint8_t* rgba;
  size_t size;
} ZwilImagePicture;

typedef struct ZwilImageApi {
  uint32_t version;  // kZwilImageVersion of the module
  // Starts libvips once; 0 on success, otherwise the reason in `error` (NUL-terminated).
  int (*start)(char* error, size_t errorCapacity);
  // 0 and a filled `out` on success; nonzero when the file gives no picture.
  int (*thumbnail)(const char* path, int32_t maxSide, ZwilImagePicture* out);
  void (*freePicture)(ZwilImagePicture* picture);
  // 0 and the header's pixel size on success.
  int (*pixelSize)(const char* path, int64_t* width, int64_t* height);
  // Releases the calling thread's libvips buffers; called as a thread that used it ends.
  void (*threadEnd)(void);
} ZwilImageApi;

// The one exported symbol: the table above.
static const char kZwilImageEntry[] = "zwil_image_api";

#ifdef __cplusplus
}
#endif
