#pragma once
// The stored form of photo scans (photo-scans/<id>.json), beside the store's other records
// (CodecBasics.h): compact JSON, dates as milliseconds since 1970, absent optionals left out (a
// null reads as absent), unknown keys ignored. The hash is a whole unsigned 64-bit number in full
// digits, never read through a double. An asset's "file" (left out when absent) is the file the
// scan saw: "path", "device", "inode", "size", "modified_ns" and "changed_ns", all required.
// Decoding throws CodecError.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zwil {
struct PhotoAsset;
struct PhotoGroup;
struct PhotoScanResult;
}  // namespace zwil

namespace zwil::codec {

nlohmann::json encode(const PhotoAsset& a);
PhotoAsset decodePhotoAsset(const nlohmann::json& j);
nlohmann::json encode(const PhotoGroup& g);
PhotoGroup decodePhotoGroup(const nlohmann::json& j);
nlohmann::json encode(const PhotoScanResult& r);
PhotoScanResult decodePhotoScan(const nlohmann::json& j);

// The compact text of a scan, exactly dump(encode(r)) but written directly (a large scan saves
// several times faster), and a scan read from text.
std::string photoScanRecord(const PhotoScanResult& r);
// The same text handed to `sink` in stretches as it is written, so the whole text is never held.
// Throws CodecError for text that is not UTF-8, and whatever `sink` throws.
void writePhotoScanRecord(const PhotoScanResult& r,
                          const std::function<void(std::string_view)>& sink);
PhotoScanResult readPhotoScanRecord(const std::string& text);

}  // namespace zwil::codec
