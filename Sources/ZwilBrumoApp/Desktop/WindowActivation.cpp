#include "ZwilBrumoApp/Desktop/WindowActivation.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace zwil {

namespace {

xcb_atom_t atom(xcb_connection_t* x, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return found;
}

xcb_window_t rootOf(xcb_connection_t* x, xcb_window_t window) {
  xcb_query_tree_reply_t* reply = xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr);
  const xcb_window_t root = reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
  std::free(reply);
  return root;
}

// Whether a window manager runs that takes activation requests (it lists _NET_ACTIVE_WINDOW
// among the hints it supports on the root window).
bool managerActivates(xcb_connection_t* x, xcb_window_t root, xcb_atom_t active) {
  const xcb_atom_t supported = atom(x, "_NET_SUPPORTED");
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      x, xcb_get_property(x, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
  bool found = false;
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count && !found; ++i) found = atoms[i] == active;
  }
  std::free(reply);
  return found;
}

// Ends the launch feedback (the busy pointer) the desktop began for the second start, which
// shows no window of its own: the startup-notification "remove" message for its id, sent to the
// root window in pieces of 20 bytes, the first as _NET_STARTUP_INFO_BEGIN.
void endLaunchFeedback(xcb_connection_t* x, xcb_window_t root, xcb_window_t window,
                       const QString& token) {
  QByteArray quoted = token.toUtf8();
  quoted.replace('\\', "\\\\").replace('"', "\\\"");
  const QByteArray text = "remove: ID=\"" + quoted + "\"";
  const QByteArray message(text.constData(), text.size() + 1);  // with its terminating NUL
  const xcb_atom_t begin = atom(x, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = atom(x, "_NET_STARTUP_INFO");
  for (qsizetype at = 0; at < message.size(); at += 20) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = window;
    event.type = at == 0 ? begin : more;
    const QByteArray piece = message.mid(at, 20);
    std::memcpy(event.data.data8, piece.constData(), static_cast<std::size_t>(piece.size()));
    xcb_send_event(x, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&event));
  }
}

void activateOnX11(xcb_connection_t* x, xcb_window_t window, const QString& token) {
  const xcb_window_t root = rootOf(x, window);
  if (root == XCB_WINDOW_NONE) return;
  const uint32_t time = startupTime(token).value_or(XCB_CURRENT_TIME);
  if (!token.isEmpty()) {
    // The id the launch carried, so the window manager ties the launch feedback to this window.
    const QByteArray id = token.toUtf8();
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, atom(x, "_NET_STARTUP_ID"),
                        atom(x, "UTF8_STRING"), 8, static_cast<uint32_t>(id.size()),
                        id.constData());
  }
  const xcb_atom_t active = atom(x, "_NET_ACTIVE_WINDOW");
  if (managerActivates(x, root, active)) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = active;
    event.data.data32[0] = 1;  // the request comes from an application
    event.data.data32[1] = time;
    xcb_send_event(x, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
  } else {
    // No window manager: stacking and focus are set directly.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, window, time);
  }
  if (!token.isEmpty()) endLaunchFeedback(x, root, window, token);
  xcb_flush(x);
}

}  // namespace

QString startedWithToken() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty()) return value;
  }
  return {};
}

std::optional<uint32_t> startupTime(const QString& token) {
  const qsizetype at = token.lastIndexOf(QLatin1String("_TIME"));
  if (at < 0) return std::nullopt;
  const QStringView digits = QStringView(token).mid(at + 5);
  if (digits.isEmpty() || digits.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c.unicode() - u'0');
  }
  if (value == 0 || value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

void bringForward(QWidget* window, const QString& token) {
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  // Only the xcb platform talks to the X server itself (the offscreen one may offer an X11
  // interface without a connection).
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection() && QGuiApplication::platformName() == QLatin1String("xcb")) {
    activateOnX11(x11->connection(), static_cast<xcb_window_t>(window->winId()), token);
    return;
  }
  // Qt's Wayland client hands the compositor the token it finds in this variable with its next
  // activation request.
  if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
  window->activateWindow();
}

ActivationListener::ActivationListener(QWidget* window) : QObject(window), window_(window) {}

void ActivationListener::activate(const QString& token) { bringForward(window_, token); }

}  // namespace zwil
