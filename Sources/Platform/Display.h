#pragma once
// Whether a graphical display can be reached, so that a program started in the background picks
// Qt's offscreen platform instead of exiting on a display that is named but does not answer
// (an SSH session's stale DISPLAY, a stopped Xvfb). Reads the environment; thread-safe.

namespace platform::Display {

// True when a display server takes a connection: the Wayland socket of WAYLAND_DISPLAY (a path,
// or a name under XDG_RUNTIME_DIR), or the X server of DISPLAY ("[host]:N[.S]": the local socket
// /tmp/.X11-unix/XN, abstract or not, for no host or "unix"; TCP port 6000 + N otherwise, given
// one second). False when neither is set or nothing answers. A DISPLAY of another form is left
// to the toolkit: true.
bool answers();

}  // namespace platform::Display
