// libexiv2 behind the plain C table of MetaModule.h. Built as its own loadable module so that
// only runs that read photo metadata map libexiv2 and run its start-up code.

#include "ZwilMeta/MetaModule.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

// libexiv2 0.27 hands images out as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace {

std::mutex gXmpMutex;

void xmpLock(void* data, bool lock) {
  auto* m = static_cast<std::mutex*>(data);
  if (lock) m->lock();
  else m->unlock();
}

// The XMP toolkit is shared by all threads and must be started once, with a lock to serialise it.
void start() {
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  Exiv2::XmpParser::initialize(xmpLock, &gXmpMutex);
#ifdef EXV_ENABLE_BMFF
  Exiv2::enableBMFF(true);
#endif
}

// The text of `key` into `out`; left empty when the key is missing, has no value or its text
// cannot be made.
template <typename Data, typename Key>
void put(const Data& data, const char* key, ZwilMetaText& out) {
  try {
    const auto it = data.findKey(Key(key));
    if (it == data.end() || it->count() == 0) return;
    const std::string text = it->toString();
    // One byte more, so an empty text is still a text.
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) return;
    std::memcpy(copy, text.data(), text.size());
    out = {copy, text.size()};
  } catch (const std::exception&) {
  }
}

void putXmp(const Exiv2::XmpData& xmp, ZwilMetaValues& out) {
  using X = Exiv2::XmpData;
  using K = Exiv2::XmpKey;
  put<X, K>(xmp, "Xmp.xmp.CreateDate", out.field[kZwilMetaXmpCreateDate]);
  put<X, K>(xmp, "Xmp.photoshop.DateCreated", out.field[kZwilMetaXmpDateCreated]);
  put<X, K>(xmp, "Xmp.xmp.Rating", out.field[kZwilMetaXmpRating]);
}

int readPhoto(const char* path, ZwilMetaValues* out) {
  if (!path || !out) return 1;
  *out = {};
  try {
    auto image = Exiv2::ImageFactory::open(path, false);
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    using E = Exiv2::ExifData;
    using K = Exiv2::ExifKey;
    put<E, K>(exif, "Exif.Photo.DateTimeOriginal", out->field[kZwilMetaExifDateTimeOriginal]);
    put<E, K>(exif, "Exif.Photo.OffsetTimeOriginal", out->field[kZwilMetaExifOffsetTimeOriginal]);
    put<E, K>(exif, "Exif.Image.Rating", out->field[kZwilMetaExifRating]);
    put<E, K>(exif, "Exif.Image.Orientation", out->field[kZwilMetaExifOrientation]);
    putXmp(image->xmpData(), *out);
    return 0;
  } catch (...) {
    // A damaged or unknown file gives no fields; nothing may cross the C boundary.
    return 1;
  }
}

int readPacket(const char* packet, size_t size, ZwilMetaValues* out) {
  if (!packet || !out) return 1;
  *out = {};
  try {
    Exiv2::XmpData xmp;
    if (Exiv2::XmpParser::decode(xmp, std::string(packet, size)) != 0) return 1;
    putXmp(xmp, *out);
    return 0;
  } catch (...) {
    return 1;
  }
}

void freeValues(ZwilMetaValues* values) {
  if (!values) return;
  for (ZwilMetaText& t : values->field) {
    std::free(t.text);
    t = {};
  }
}

const ZwilMetaApi kApi{kZwilMetaVersion, start, readPhoto, readPacket, freeValues};

}  // namespace

extern "C" __attribute__((visibility("default"))) const ZwilMetaApi* zwil_meta_api() {
  return &kApi;
}

#pragma GCC diagnostic pop
