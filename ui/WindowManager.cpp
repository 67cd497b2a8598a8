// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowManager.h"

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <time.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

enum TAtom {
  NetFrameExtents,
  NetRequestFrameExtents,
  NetSupported,
  NetSupportingWmCheck,
  NetWmState,
  NetWmStateSkipTaskbar,
  NetWmStateSkipPager,
  NetActiveWindow,
  MotifWmHints,
  ProgramTime,
  ManagerRead,
  Version,
  AtomCount
};
constexpr const char* AtomNames[AtomCount] = {
    "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTED",          "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_STATE",      "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_ACTIVE_WINDOW", "_MOTIF_WM_HINTS",
    "_PRAVOLIN_TIME",     "_PRAVOLIN_MANAGER_READ",     "VERSION"};

// The Motif hints' fields and the bits the program sets in them.
struct TMotifHints {
  uint32_t Flags, Functions, Decorations, InputMode, Status;
};
constexpr uint32_t MotifFunctionsGiven = 1, MotifDecorationsGiven = 2;
constexpr uint32_t MotifMove = 4, MotifClose = 32;
constexpr uint32_t MotifBorder = 2, MotifTitle = 8;

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

template <class TReply>
using TOwnedReply = std::unique_ptr<TReply, decltype(&std::free)>;

template <class TReply>
TOwnedReply<TReply> Owned(TReply* reply) {
  return {reply, &std::free};
}

// A property of 32-bit items, as many as it holds up to `count`.
std::vector<uint32_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                               xcb_atom_t type, uint32_t count) {
  const auto reply =
      Owned(xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr));
  if (!reply || reply->format != 32 || reply->type != type) return {};
  const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

xcb_window_t Root(xcb_connection_t* connection, xcb_window_t window) {
  const auto reply = Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  return reply ? reply->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

// What the program hears of its windows, from X11 events seen before Qt
// handles them. What each listener asked for runs later, from the event
// loop, once Qt has taken the event in as well; a listener gone by then is
// not called.
class TEars final : public QObject, public QAbstractNativeEventFilter {
public:
  enum TKind { FrameTold, Focused, Mapped, Stamped };

  // The program's ears on its X11 display, or null on another platform.
  static TEars* Get() {
    xcb_connection_t* connection = Connection();
    if (!connection) return nullptr;
    static QPointer<TEars> ears;
    if (!ears) ears = new TEars(connection);
    return ears;
  }

  xcb_connection_t* const X;
  xcb_atom_t Atoms[AtomCount];
  // The server's time at the last stamp asked for (AskTime).
  xcb_timestamp_t ServerTime = XCB_CURRENT_TIME;
  // The window manager has left a frame request unanswered (AskFrameExtents).
  bool FramesGoUnanswered = false;

  // Asks the server for its time, which comes as a Stamped event on the window.
  void AskTime(xcb_window_t window) {
    xcb_change_property(X, XCB_PROP_MODE_APPEND, window, Atoms[ProgramTime], XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(X);
  }

  void Listen(xcb_window_t window, TKind kind, QObject* listener, std::function<void()> heard) {
    Listeners.push_back({window, kind, listener, std::move(heard)});
    connect(listener, &QObject::destroyed, this, [this, listener] {
      std::erase_if(Listeners, [listener](const TListener& l) { return l.Owner == listener; });
    });
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    xcb_window_t window = XCB_WINDOW_NONE;
    TKind kind = Focused;
    switch (event->response_type & 0x7F) {
      case XCB_PROPERTY_NOTIFY: {
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (property->state != XCB_PROPERTY_NEW_VALUE) return false;
        if (property->atom == Atoms[ProgramTime]) {
          ServerTime = property->time;
          kind = Stamped;
        } else if (property->atom == Atoms[NetFrameExtents]) {
          kind = FrameTold;
        } else {
          return false;
        }
        window = property->window;
        break;
      }
      case XCB_FOCUS_IN: {
        // The focus the window manager gives, not what a grab or the pointer moves.
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        if (focus->mode != XCB_NOTIFY_MODE_NORMAL && focus->mode != XCB_NOTIFY_MODE_WHILE_GRABBED) return false;
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER) return false;
        window = focus->event;
        break;
      }
      case XCB_MAP_NOTIFY:
        window = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
        kind = Mapped;
        break;
      default:
        return false;
    }
    for (const TListener& l : Listeners)
      if (l.Window == window && l.Kind == kind) QMetaObject::invokeMethod(l.Owner, l.Heard, Qt::QueuedConnection);
    return false;
  }

private:
  explicit TEars(xcb_connection_t* connection) : QObject(qGuiApp), X(connection) {
    xcb_intern_atom_cookie_t cookies[AtomCount];
    for (int i = 0; i < AtomCount; ++i)
      cookies[i] = xcb_intern_atom(X, 0, std::strlen(AtomNames[i]), AtomNames[i]);
    for (int i = 0; i < AtomCount; ++i) {
      const auto reply = Owned(xcb_intern_atom_reply(X, cookies[i], nullptr));
      Atoms[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }
    qGuiApp->installNativeEventFilter(this);
  }

  struct TListener {
    xcb_window_t Window;
    TKind Kind;
    QObject* Owner;
    std::function<void()> Heard;
  };
  std::vector<TListener> Listeners;
};

// The window's X11 window, made now if it has none yet, as Qt makes it to
// show the window: winId() would mark the window native, and Qt then gives
// each of its siblings, the main window's controls, a native window too.
xcb_window_t NativeWindow(QWidget* window) {
  window->createWinId();
  return static_cast<xcb_window_t>(window->internalWinId());
}

// Sends the window manager a request about a window, with its data.
void AskWindowManager(TEars* ears, xcb_window_t window, xcb_atom_t request, std::initializer_list<uint32_t> data = {}) {
  xcb_client_message_event_t message = {};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  std::ranges::copy(data, message.data.data32);
  xcb_send_event(ears->X, 0, Root(ears->X, window),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(ears->X);
}

// The frame a window manager tells on a window, if it has told one.
std::optional<QMargins> FrameExtents(TEars* ears, xcb_window_t window) {
  const std::vector<uint32_t> extents = Property(ears->X, window, ears->Atoms[NetFrameExtents], XCB_ATOM_CARDINAL, 4);
  if (extents.size() != 4) return std::nullopt;
  // Left, right, top, bottom.
  return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                  static_cast<int>(extents[3]));
}

// The window has the property, of whatever type.
bool HasProperty(TEars* ears, xcb_window_t window, xcb_atom_t property) {
  const auto reply = Owned(xcb_get_property_reply(
      ears->X, xcb_get_property(ears->X, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
  return reply && reply->type != XCB_ATOM_NONE;
}

// The WM_Sn selection of the window's screen, where a window manager owns it.
xcb_atom_t ManagerSelection(TEars* ears, xcb_window_t window) {
  const xcb_window_t root = Root(ears->X, window);
  int screen = 0;
  for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(ears->X)); roots.rem && roots.data->root != root;
       xcb_screen_next(&roots))
    ++screen;
  const std::string name = "WM_S" + std::to_string(screen);
  const auto atom = Owned(xcb_intern_atom_reply(
      ears->X, xcb_intern_atom(ears->X, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
  if (!atom || atom->atom == XCB_ATOM_NONE) return XCB_ATOM_NONE;
  const auto owner =
      Owned(xcb_get_selection_owner_reply(ears->X, xcb_get_selection_owner(ears->X, atom->atom), nullptr));
  return owner && owner->owner != XCB_WINDOW_NONE ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The window manager that manages the window supports what the atom names.
bool ManagerSupports(TEars* ears, xcb_window_t window, TAtom atom) {
  const xcb_window_t root = Root(ears->X, window);
  // A window manager names itself on a window of its own, which names itself
  // back; what a manager that has gone left behind names nothing.
  const std::vector<uint32_t> check = Property(ears->X, root, ears->Atoms[NetSupportingWmCheck], XCB_ATOM_WINDOW, 1);
  if (check.empty() || Property(ears->X, check[0], ears->Atoms[NetSupportingWmCheck], XCB_ATOM_WINDOW, 1) != check)
    return false;
  const std::vector<uint32_t> supported = Property(ears->X, root, ears->Atoms[NetSupported], XCB_ATOM_ATOM, 4096);
  return std::ranges::find(supported, ears->Atoms[atom]) != supported.end();
}

}  // namespace

bool FramesAreTold(QWidget* window) {
  TEars* ears = TEars::Get();
  return ears && ManagerSupports(ears, NativeWindow(window), NetFrameExtents);
}

std::optional<QMargins> AskFrameExtents(QWidget* window, std::chrono::milliseconds timeout) {
  TEars* ears = TEars::Get();
  if (!ears) return std::nullopt;
  const xcb_window_t id = NativeWindow(window);
  if (!ManagerSupports(ears, id, NetRequestFrameExtents)) return std::nullopt;
  // The answer is the property set anew: the window has not mapped, so
  // nothing else sets it meanwhile. Qt takes every event the server sends,
  // so the program waits for it by reading the property.
  xcb_delete_property(ears->X, id, ears->Atoms[NetFrameExtents]);
  AskWindowManager(ears, id, ears->Atoms[NetRequestFrameExtents]);
  if (ears->FramesGoUnanswered) return std::nullopt;
  // Then asks the manager, as the owner of its screen's WM_Sn selection, for
  // its version into another property: a manager reads what it is sent in
  // turn, so once that property is set it has read the request, answered it
  // or let it be. A manager that owns no such selection (fluxbox, which
  // answers only for the windows it has mapped) is not waited for.
  const xcb_atom_t selection = ManagerSelection(ears, id);
  if (selection == XCB_ATOM_NONE) return std::nullopt;
  xcb_delete_property(ears->X, id, ears->Atoms[ManagerRead]);
  xcb_convert_selection(ears->X, id, selection, ears->Atoms[Version], ears->Atoms[ManagerRead], XCB_CURRENT_TIME);
  xcb_flush(ears->X);
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const bool read = HasProperty(ears, id, ears->Atoms[ManagerRead]);
    // Read after the mark: the manager sets the frame before it.
    if (const std::optional<QMargins> frame = FrameExtents(ears, id))
      return frame;
    if (read || std::chrono::steady_clock::now() >= end) {
      ears->FramesGoUnanswered = true;
      return std::nullopt;
    }
    const timespec pause{0, 1'000'000};  // a millisecond
    nanosleep(&pause, nullptr);
  }
}

void ListenForFrameExtents(QWidget* window, QObject* listener, std::function<void(QMargins)> told) {
  TEars* ears = TEars::Get();
  if (!ears) return;
  const xcb_window_t id = NativeWindow(window);
  ears->Listen(id, TEars::FrameTold, listener, [ears, id, told = std::move(told)] {
    // Read as it stands now: a later change has its own event.
    if (const std::optional<QMargins> frame = FrameExtents(ears, id)) told(*frame);
  });
}

namespace {

// Asks for the window's place as the program holds it, in the server's
// pixels, and its size too where `size`: Qt holds back what it asks for a
// window it takes for minimised, and may still hold it back as it maps one.
void AskForGeometry(TEars* ears, QWidget* window, QRect place, bool size) {
  const QRect geometry(place.topLeft() * window->devicePixelRatio(), place.size() * window->devicePixelRatio());
  const uint32_t values[] = {static_cast<uint32_t>(geometry.x()), static_cast<uint32_t>(geometry.y()),
                             static_cast<uint32_t>(geometry.width()), static_cast<uint32_t>(geometry.height())};
  uint16_t fields = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
  if (size) fields |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
  xcb_configure_window(ears->X, NativeWindow(window), fields, values);
}

}  // namespace

void AskToStayWhereItStands(QWidget* window) {
  TEars* ears = TEars::Get();
  if (!ears) return;
  AskForGeometry(ears, window, window->geometry(), false);
  xcb_flush(ears->X);
}

void AskForPlaceAndSize(QWidget* window, QRect place) {
  TEars* ears = TEars::Get();
  if (!ears) return;
  AskForGeometry(ears, window, place, true);
  xcb_flush(ears->X);
}

namespace {

// WM_HINTS' fields: flags, input, initial state, then the icon's and the
// group's; the flag that gives the initial state, and the states.
constexpr uint32_t WmHintsFields = 9, WmHintsState = 2, WmStateFlag = 2, WmNormalState = 1, WmIconicState = 3;

void SetInitialState(TEars* ears, xcb_window_t window, uint32_t state) {
  std::vector<uint32_t> hints = Property(ears->X, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, WmHintsFields);
  hints.resize(WmHintsFields);
  hints[0] |= WmStateFlag;
  hints[WmHintsState] = state;
  xcb_change_property(ears->X, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                      WmHintsFields, hints.data());
}

}  // namespace

void MapMinimised(QWidget* window) {
  TEars* ears = TEars::Get();
  if (!ears) return;
  SetInitialState(ears, NativeWindow(window), WmIconicState);
  xcb_flush(ears->X);
}

void ShowMappedMinimised(QWidget* window) {
  TEars* ears = TEars::Get();
  if (!ears) return;
  const xcb_window_t id = NativeWindow(window);
  AskForGeometry(ears, window, window->geometry(), true);
  SetInitialState(ears, id, WmNormalState);
  xcb_map_window(ears->X, id);
  xcb_flush(ears->X);
}

void MarkAsBox(QDialog* box) {
  TEars* ears = TEars::Get();
  if (!ears) return;
  const xcb_window_t id = NativeWindow(box);
  // Qt adds the states it manages itself (the modal one) to these as it maps
  // the box; what an earlier showing left goes.
  const xcb_atom_t states[] = {ears->Atoms[NetWmStateSkipTaskbar], ears->Atoms[NetWmStateSkipPager]};
  xcb_change_property(ears->X, XCB_PROP_MODE_REPLACE, id, ears->Atoms[NetWmState], XCB_ATOM_ATOM, 32,
                      std::size(states), states);
  const TMotifHints hints{MotifFunctionsGiven | MotifDecorationsGiven, MotifMove | MotifClose,
                          MotifBorder | MotifTitle, 0, 0};
  xcb_change_property(ears->X, XCB_PROP_MODE_REPLACE, id, ears->Atoms[MotifWmHints], ears->Atoms[MotifWmHints], 32,
                      sizeof hints / 4, &hints);
  xcb_flush(ears->X);
}

namespace {

// Minimises the window a box belongs to with the box: a window manager that
// minimises the box alone (metacity) leaves that window on the screen taking
// no input, and sends a click on it on to the box, which is not there to
// take it. Restored, the window brings the box back. Only a box that has
// shown is minimised: Mutter 48 marks a box hidden while it has its frame
// made, before it shows it, which Qt takes for minimised.
class TMinimisedTogether final : public QObject {
public:
  TMinimisedTogether(QDialog* box, QWidget* owner) : Box(box), Owner(owner) {
    box->installEventFilter(this);
    if (QWindow* handle = box->windowHandle()) handle->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (Box && watched == Box->windowHandle() && event->type() == QEvent::Expose && Box->windowHandle()->isExposed())
      Shown = true;
    else if (watched == Box && event->type() == QEvent::WindowStateChange && Shown && Box->isMinimized() && Owner &&
             Owner->isVisible() && !Owner->isMinimized())
      Owner->setWindowState(Owner->windowState() | Qt::WindowMinimized);
    return false;
  }

private:
  QPointer<QDialog> Box;
  QPointer<QWidget> Owner;
  bool Shown = false;  // the box has shown since it was opened
};

}  // namespace

TBoxKeeper::TBoxKeeper(QDialog* box, QWidget* owner) : Listener(nullptr) {
  TEars* ears = TEars::Get();
  if (!ears || !owner) return;
  Listener = new TMinimisedTogether(box, owner);
  const xcb_window_t ownerId = NativeWindow(owner);
  // Brings the box back on top and gives it the input, minimised or not:
  // the window manager's activation restores it. It is asked for as the user's own
  // (source 2, as a task bar asks), which it is: a window manager would
  // otherwise weigh it against the click that just gave the window the box
  // belongs to the focus. It carries the server's time, which window
  // managers order focus changes by.
  const xcb_window_t boxId = NativeWindow(box);
  const auto bringBack = [ears, boxId, box = QPointer<QDialog>(box)](bool onlyMinimised) {
    if (!box || !box->isVisible() || (onlyMinimised && !box->isMinimized())) return;
    ears->AskTime(boxId);
  };
  ears->Listen(boxId, TEars::Stamped, Listener, [ears, boxId, ownerId] {
    AskWindowManager(ears, boxId, ears->Atoms[NetActiveWindow], {2, ears->ServerTime, ownerId});
  });
  // The focus on the window the box belongs to, whatever gave it, goes back
  // to the box. Restoring that window brings back a box left minimised; one
  // on the screen the window manager keeps above it.
  ears->Listen(ownerId, TEars::Focused, Listener, [bringBack] { bringBack(false); });
  ears->Listen(ownerId, TEars::Mapped, Listener, [bringBack] { bringBack(true); });
}

TBoxKeeper::~TBoxKeeper() { delete Listener; }
