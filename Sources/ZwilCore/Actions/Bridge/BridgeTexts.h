#pragma once
// The messages with which a forwarded request fails, as agents and users see them.

#include <string_view>

#include "Platform/LinuxWording.h"

namespace zwil::BridgeTexts {

// The application is not beside the tool, or cannot be run.
inline constexpr std::string_view needsApp = platform::LinuxWording::kPhotosNeedApp.linuxText;
inline constexpr std::string_view notResponding =
    "ZwilBrumo is open but not responding (an older version may still be running). Quit ZwilBrumo "
    "and open it again, then retry.";
inline constexpr std::string_view notInTime =
    "ZwilBrumo did not finish in time. Open the ZwilBrumo app to see progress, then try again.";
inline constexpr std::string_view unreadableReply =
    "ZwilBrumo's answer could not be read. Try again.";
inline constexpr std::string_view foreignReply =
    "ZwilBrumo's answer belongs to another request. Try again.";
inline constexpr std::string_view oversizedReply =
    "ZwilBrumo's answer is too large to read (over 16 MB) and was set aside. Try again.";
inline constexpr std::string_view oversizedCommand =
    "The request is too large to read (over 16 MB) and was set aside without running.";
// Followed by the reason, such as the bridge folder's problem.
inline constexpr std::string_view unclaimable =
    "The request could not be taken, so it did not run: ";
// The sender stopped waiting: before the application started the request, or after.
inline constexpr std::string_view stoppedUnstarted =
    "Stopped before ZwilBrumo started the request; it will not run.";
inline constexpr std::string_view stoppedStarted =
    "Stopped waiting; ZwilBrumo had already started the request and finishes it on its own.";
// Followed by the reason: a request its sender gives up on that could not be taken back.
inline constexpr std::string_view notWithdrawn =
    "The request could not be taken back, so ZwilBrumo may still run it: ";
// A command file that does not read as a request, or whose id is not its file's name.
inline constexpr std::string_view undecodable =
    "The request could not be read (it is not a request this version of ZwilBrumo understands), "
    "so it did not run.";
inline constexpr std::string_view misnamed =
    "The request names another id than its file, so it did not run.";
inline constexpr std::string_view unencodable =
    "The request could not be handed to ZwilBrumo: it holds a number that is not finite.";

}  // namespace zwil::BridgeTexts
