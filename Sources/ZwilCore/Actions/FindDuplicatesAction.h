#pragma once
// find_duplicates: scans the folders an agent names, saves the scan and reports what could be
// freed, group by group. Changes no file.

#include <string>
#include <vector>

#include "ZwilCore/Engine/FindOptions.h"

namespace ostra {
struct Arguments;
class JSONValue;
struct AgentAction;
}  // namespace ostra

namespace zwil {

struct ScanResult;
struct ZwilStore;

namespace ZwilActions {

// What one call asks for, after argument conversion.
struct FindRequest {
  std::vector<std::string> folders;  // canonical, in the order given
  FindOptions options;

  bool operator==(const FindRequest&) const = default;
};

// Converts the arguments in the documented order; the first failure throws ActionError.
FindRequest findRequest(const ostra::Arguments& arguments);

// The report on a saved scan: the text, and the data object.
std::string findText(const ScanResult& scan);
ostra::JSONValue findData(const ScanResult& scan);

}  // namespace ZwilActions

ostra::AgentAction findDuplicatesAction(const ZwilStore& store);

}  // namespace zwil
