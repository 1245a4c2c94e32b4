#pragma once
// The engine's English keep reason ("Kept: ..., ....") in the interface language: each phrase
// the engine writes is translated, unknown phrases stay as written inside the translated frame,
// and a text that is not a keep reason comes back unchanged. Pure; thread-safe.

#include <string>
#include <string_view>

namespace zwil {

std::string localizedReason(std::string_view reason);

}  // namespace zwil
