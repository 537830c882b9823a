/*
 * Finds the top-level windows of an X11 screen, describes them and brings one to the front, over
 * an XCB connection it is handed. A lookup by list, point or focus first settles on client window
 * ids (ClientOf and TopLevelOf walk the window tree for that), then passes them to DescribeAll,
 * which reads the details and drops what is not a real window. What the window manager publishes
 * on the root window is asked first; the plain window tree and input focus serve when it publishes
 * nothing. The constructor must have filled the atoms before any of this, as the property requests
 * are built from them.
 */
#include "input/x11/x11_desktop_windows.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tavilo {
namespace {

// A reply that frees itself.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;
// XCB hands out replies that the caller must free. A failed request gives null, which becomes an
// empty pointer here, so a reply is tested before it is read.
template <typename Reply>
ReplyPointer<Reply> Own(Reply* reply) {
  return ReplyPointer<Reply>(reply, &std::free);
}

// The order counts: the constructor stores the atom of entry i in atoms_[i], and the rest of the
// code reads that place by its Atom constant. The static_assert there compares the sizes only, so
// two swapped names would compile and make requests ask for the wrong property.
constexpr const char* kAtomNames[] = {"WM_STATE",
                                      "WM_CLASS",
                                      "WM_NAME",
                                      "_NET_WM_NAME",
                                      "UTF8_STRING",
                                      "_NET_WM_PID",
                                      "_NET_CLIENT_LIST_STACKING",
                                      "_NET_ACTIVE_WINDOW",
                                      "_NET_SUPPORTED",
                                      "_NET_WM_DESKTOP",
                                      "_NET_CURRENT_DESKTOP",
                                      "_NET_WM_WINDOW_TYPE",
                                      "_NET_WM_WINDOW_TYPE_DESKTOP"};

// Latin-1 (a STRING property) as UTF-8.
std::string Latin1ToUtf8(const char* text, size_t size) {
  std::string utf8;
  utf8.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      // Values from 0x80 to 0xFF take two bytes in UTF-8: the top two bits go in the first, the
      // low six in the second. For 0xE9 (e acute) that is 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
      // 0xA9.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

// Sends the request without waiting; the caller has to collect the reply of the cookie. `longs`
// counts units of four bytes, so the default reads at most 4096 bytes and a longer value is cut
// there.
xcb_get_property_cookie_t AskProperty(xcb_connection_t* c, uint32_t window, uint32_t property,
                                      uint32_t type, uint32_t longs = 1024) {
  return xcb_get_property(c, 0, window, property, type, 0, longs);
}

}  // namespace

// The requests for the atoms all go out before the first answer is read, so the names cost about
// one round trip together instead of one each.
X11DesktopWindows::X11DesktopWindows(xcb_connection_t* connection, uint32_t root)
    : connection_(connection), root_(root) {
  static_assert(std::size(kAtomNames) == kAtomCount, "a name for every atom");
  xcb_intern_atom_cookie_t cookies[kAtomCount];
  for (int i = 0; i < kAtomCount; ++i) {
    // The 0 has the server create an atom it does not know yet, so a name no other program has
    // used still gets a valid atom.
    cookies[i] = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])),
                                 kAtomNames[i]);
  }
  for (int i = 0; i < kAtomCount; ++i) {
    const auto reply = Own(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
    atoms_[i] = reply ? reply->atom : static_cast<uint32_t>(XCB_ATOM_NONE);
  }
  // Many terminal emulators put the decimal id of their window in WINDOWID. DescribeAll counts
  // that window as our own; text that is no number gives 0, which stands for no terminal.
  if (const char* id = std::getenv("WINDOWID")) {
    terminal_ = static_cast<uint32_t>(std::strtoul(id, nullptr, 10));
  }
}

// Both ways give the windows from the bottom of the stack to the top: the manager's list is
// defined so, and the server lists a window's children in that order. OpenWindows relies on it.
std::vector<uint32_t> X11DesktopWindows::TopLevelWindows() {
  const auto stacking = Own(xcb_get_property_reply(
      connection_,
      AskProperty(connection_, root_, atoms_[kNetClientListStacking], XCB_ATOM_WINDOW, 65536),
      nullptr));
  // The value may be read as 32-bit ids only when the format is 32. An empty list counts as no
  // list and leads to the tree below.
  if (stacking && stacking->format == 32 && stacking->value_len > 0) {
    const auto* ids = static_cast<const uint32_t*>(xcb_get_property_value(stacking.get()));
    return std::vector<uint32_t>(ids, ids + stacking->value_len);
  }
  // No manager that lists its clients: the root's children, each by its
  // client when it has one.
  const auto tree =
      Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  std::vector<uint32_t> windows;
  if (!tree) return windows;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  for (int i = 0; i < count; ++i) {
    const uint32_t client = ClientOf(children[i]);
    // A child without a client is kept as itself, so windows are still found when no manager runs;
    // DescribeAll sorts out menus and closed windows.
    windows.push_back(client != 0 ? client : children[i]);
  }
  return windows;
}

// A manager's frame holds the client a level or two down.
uint32_t X11DesktopWindows::ClientOf(uint32_t window) {
  // Searches breadth first for a window with WM_STATE, the property a manager sets on its clients.
  // It looks at `window` itself and up to three levels below it, and returns 0 when none has it.
  std::vector<uint32_t> level = {window};
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<xcb_get_property_cookie_t> states;
    for (const uint32_t w : level) {
      // A whole level is asked before its first answer is read, so the cost grows with the depth
      // and not with the number of windows.
      states.push_back(AskProperty(connection_, w, atoms_[kWmState], XCB_ATOM_ANY, 2));
    }
    for (size_t i = 0; i < level.size(); ++i) {
      const auto state = Own(xcb_get_property_reply(connection_, states[i], nullptr));
      // A property that does not exist is still answered, with the type None; a null reply means
      // that the window is gone.
      if (state && state->type != XCB_ATOM_NONE) {
        // The answers still due for the rest of the level are fetched and freed; left alone they
        // would pile up in the connection.
        for (size_t j = i + 1; j < level.size(); ++j) {
          std::free(xcb_get_property_reply(connection_, states[j], nullptr));
        }
        return level[i];
      }
    }
    std::vector<xcb_query_tree_cookie_t> trees;
    for (const uint32_t w : level) trees.push_back(xcb_query_tree(connection_, w));
    std::vector<uint32_t> next;
    for (const xcb_query_tree_cookie_t& cookie : trees) {
      const auto tree = Own(xcb_query_tree_reply(connection_, cookie, nullptr));
      if (!tree) continue;
      const xcb_window_t* children = xcb_query_tree_children(tree.get());
      next.insert(next.end(), children, children + xcb_query_tree_children_length(tree.get()));
    }
    level = std::move(next);
  }
  return 0;
}

// Describes the windows in the order given, but may return fewer: closed ones, menus and the
// desktop are left out, so a result's index need not match that of `windows`. All requests for all
// windows are sent before the first reply is read, which keeps a long list to about one round
// trip.
std::vector<DesktopWindow> X11DesktopWindows::DescribeAll(const std::vector<uint32_t>& windows,
                                                          bool open_only) {
  struct Asked {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t window_class, net_name, name, pid, state, type;
  };
  std::vector<Asked> asked;
  asked.reserve(windows.size());
  for (const uint32_t w : windows) {
    // The order must be that of the fields of Asked. The six property cookies share one type, so a
    // swap among them would compile and mix up, say, the title and the class.
    asked.push_back({xcb_get_window_attributes(connection_, w), xcb_get_geometry(connection_, w),
                     xcb_translate_coordinates(connection_, w, root_, 0, 0),
                     AskProperty(connection_, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
                     AskProperty(connection_, w, atoms_[kNetWmName], atoms_[kUtf8String]),
                     AskProperty(connection_, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY),
                     AskProperty(connection_, w, atoms_[kNetWmPid], XCB_ATOM_CARDINAL, 1),
                     AskProperty(connection_, w, atoms_[kWmState], XCB_ATOM_ANY, 1),
                     AskProperty(connection_, w, atoms_[kNetWmWindowType], XCB_ATOM_ATOM, 8)});
  }
  std::vector<DesktopWindow> described;
  for (size_t i = 0; i < windows.size(); ++i) {
    const Asked& a = asked[i];
    // All nine replies are taken before the first `continue`, so that a skipped window leaves none
    // behind in the connection.
    const auto attributes =
        Own(xcb_get_window_attributes_reply(connection_, a.attributes, nullptr));
    const auto geometry = Own(xcb_get_geometry_reply(connection_, a.geometry, nullptr));
    const auto origin = Own(xcb_translate_coordinates_reply(connection_, a.origin, nullptr));
    const auto window_class = Own(xcb_get_property_reply(connection_, a.window_class, nullptr));
    const auto net_name = Own(xcb_get_property_reply(connection_, a.net_name, nullptr));
    const auto name = Own(xcb_get_property_reply(connection_, a.name, nullptr));
    const auto pid = Own(xcb_get_property_reply(connection_, a.pid, nullptr));
    const auto state = Own(xcb_get_property_reply(connection_, a.state, nullptr));
    const auto type = Own(xcb_get_property_reply(connection_, a.type, nullptr));
    if (!attributes || !geometry || !origin) continue;  // closed meanwhile
    if (attributes->override_redirect) continue;        // a menu, a tooltip
    // The desktop environment's desktop (its icons, its background) is the
    // bare desktop, no window of a recording's.
    if (type && type->format == 32) {
      const auto* types = static_cast<const uint32_t*>(xcb_get_property_value(type.get()));
      if (std::find(types, types + type->value_len, atoms_[kNetWmWindowTypeDesktop]) !=
          types + type->value_len) {
        continue;
      }
    }
    // Not shown, but managed: minimised (IconicState) or on another
    // workspace. A withdrawn window (no state, or WithdrawnState) is closed.
    const bool shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    const bool managed = state && state->format == 32 && state->value_len >= 1 &&
                         *static_cast<const uint32_t*>(xcb_get_property_value(state.get())) != 0;
    // With `open_only` false a hidden window without a state is described too, as the lookups by
    // point and by focus want.
    if (open_only && !shown && !managed) continue;
    DesktopWindow window;
    // This also holds for a window on another workspace when its manager unmaps it there.
    window.minimised = !shown;
    window.id = windows[i];
    // The place comes from translating the window's own corner to the root. The geometry's x and y
    // are relative to the parent, which under a manager is often the frame.
    window.x = origin->dst_x;
    window.y = origin->dst_y;
    window.width = geometry->width;
    window.height = geometry->height;
    if (window_class && window_class->value_len > 0) {
      // "instance\0class\0": the class is the second string.
      const auto* text = static_cast<const char*>(xcb_get_property_value(window_class.get()));
      const std::string both(text, xcb_get_property_value_length(window_class.get()));
      const size_t end = both.find('\0');
      // For "xterm\0XTerm\0" the first zero is at 5, the rest from 6 on is "XTerm\0", and the next
      // line cuts it to "XTerm". Without a zero the class stays empty.
      if (end != std::string::npos) window.window_class = both.substr(end + 1);
      window.window_class = window.window_class.substr(0, window.window_class.find('\0'));
    }
    // The request named UTF8_STRING as the type, and the server returns no value for a property of
    // another type; the older WM_NAME then gives the title.
    if (net_name && net_name->value_len > 0) {
      window.title.assign(static_cast<const char*>(xcb_get_property_value(net_name.get())),
                          xcb_get_property_value_length(net_name.get()));
    } else if (name && name->value_len > 0 && name->format == 8) {
      const auto* text = static_cast<const char*>(xcb_get_property_value(name.get()));
      const auto size = static_cast<size_t>(xcb_get_property_value_length(name.get()));
      window.title =
          name->type == atoms_[kUtf8String] ? std::string(text, size) : Latin1ToUtf8(text, size);
    }
    if (pid && pid->value_len == 1 && pid->format == 32) {
      const uint32_t owner = *static_cast<const uint32_t*>(xcb_get_property_value(pid.get()));
      window.own = owner == static_cast<uint32_t>(getpid());
    }
    // The terminal's window belongs to another process, so the process id above does not catch it.
    window.own = window.own || (terminal_ != 0 && windows[i] == terminal_);
    described.push_back(std::move(window));
  }
  return described;
}

std::vector<DesktopWindow> X11DesktopWindows::OpenWindows() {
  std::vector<uint32_t> windows = TopLevelWindows();
  // Turned round, the topmost window comes first.
  std::reverse(windows.begin(), windows.end());
  return DescribeAll(windows, true);
}

// False when the window is closed, withdrawn or of a kind DescribeAll leaves out; `window` is then
// untouched.
bool X11DesktopWindows::Describe(uint64_t id, DesktopWindow& window) {
  const std::vector<DesktopWindow> described = DescribeAll({static_cast<uint32_t>(id)}, true);
  if (described.empty()) return false;
  window = described.front();
  return true;
}

bool X11DesktopWindows::WindowAt(int32_t x, int32_t y, DesktopWindow& window) {
  // Translating from the root to the root leaves the point as it is; what is wanted is the `child`
  // of the answer, the topmost mapped child of the root at that point. Under a manager this is
  // usually a frame, hence ClientOf.
  const auto at = Own(xcb_translate_coordinates_reply(
      connection_,
      xcb_translate_coordinates(connection_, root_, root_, static_cast<int16_t>(x),
                                static_cast<int16_t>(y)),
      nullptr));
  if (!at || at->child == XCB_WINDOW_NONE) return false;
  const uint32_t client = ClientOf(at->child);
  const std::vector<DesktopWindow> described =
      DescribeAll({client != 0 ? client : at->child}, false);
  // A menu or the desktop under the point gives no window, rather than the one beneath it.
  if (described.empty()) return false;
  window = described.front();
  return true;
}

// The focus may sit on a window deep inside a program's own, so the climb comes first. Returns 0
// when a window vanishes on the way.
uint32_t X11DesktopWindows::TopLevelOf(uint32_t window) {
  // Up to the root's child, then down to its client.
  uint32_t top = window;
  // The bound ends the climb even if the tree is rearranged between the requests.
  for (int depth = 0; depth < 64; ++depth) {
    const auto tree =
        Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, top), nullptr));
    if (!tree) return 0;
    if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) break;
    top = tree->parent;
  }
  const uint32_t client = ClientOf(top);
  return client != 0 ? client : top;
}

// Returns 0 both when no manager sets the property and when it says that no window is active.
uint32_t X11DesktopWindows::ActiveWindow() {
  const auto active = Own(xcb_get_property_reply(
      connection_, AskProperty(connection_, root_, atoms_[kNetActiveWindow], XCB_ATOM_WINDOW, 1),
      nullptr));
  if (active && active->format == 32 && active->value_len == 1) {
    return *static_cast<const uint32_t*>(xcb_get_property_value(active.get()));
  }
  return 0;
}

bool X11DesktopWindows::FocusedWindow(DesktopWindow& window) {
  uint32_t focused = ActiveWindow();
  if (focused == 0) {
    const auto focus =
        Own(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    // None, PointerRoot and the root itself all mean that no particular window has the focus.
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == root_) {
      return false;
    }
    focused = TopLevelOf(focus->focus);
  }
  if (focused == 0) return false;
  const std::vector<DesktopWindow> described = DescribeAll({focused}, false);
  if (described.empty()) return false;
  window = described.front();
  return true;
}

// Chooses between the manager and the input focus by the same test as Activate, so it looks where
// Activate has made its change.
bool X11DesktopWindows::IsActive(uint64_t id) {
  if (ManagerOffersActivation()) return ActiveWindow() == id;
  const auto focus =
      Own(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  return focus && focus->focus != XCB_WINDOW_NONE && TopLevelOf(focus->focus) == id;
}

// Asked anew at each call, so a manager that starts or quits meanwhile is noticed.
bool X11DesktopWindows::ManagerOffersActivation() {
  const auto supported = Own(xcb_get_property_reply(
      connection_, AskProperty(connection_, root_, atoms_[kNetSupported], XCB_ATOM_ATOM, 4096),
      nullptr));
  if (!supported || supported->format != 32) return false;
  const auto* atoms = static_cast<const uint32_t*>(xcb_get_property_value(supported.get()));
  return std::find(atoms, atoms + supported->value_len, atoms_[kNetActiveWindow]) !=
         atoms + supported->value_len;
}

// Gives kNoCardinal when the window is gone or the property is missing or of another type, so that
// 0, a valid workspace number, stays distinct from no answer.
uint32_t X11DesktopWindows::CardinalOf(uint32_t window, Atom property) {
  const auto reply = Own(xcb_get_property_reply(
      connection_, AskProperty(connection_, window, atoms_[property], XCB_ATOM_CARDINAL, 1),
      nullptr));
  if (reply && reply->format == 32 && reply->value_len == 1) {
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  }
  return kNoCardinal;
}

// Changes to a manager's state are requested by a message to the root. The two event masks are
// what carries it to the manager, which listens there for them. Both messages sent here take a
// time as their second value. Nothing is flushed; Activate does that.
void X11DesktopWindows::SendToRoot(uint32_t window, Atom type, uint32_t first) {
  xcb_client_message_event_t message = {};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = atoms_[type];
  message.data.data32[0] = first;
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

// Only sends the requests and does not wait for their effect; IsActive tells whether the window
// has become active.
void X11DesktopWindows::Activate(uint64_t id) {
  const auto window = static_cast<uint32_t>(id);
  if (ManagerOffersActivation()) {
    // A window on another workspace: managers do not all go there for an
    // activation, so the workspace is switched first, as a pager would.
    const uint32_t desktop = CardinalOf(window, kNetWmDesktop);
    const uint32_t current = CardinalOf(root_, kNetCurrentDesktop);
    // 0xFFFFFFFF marks a window shown on all workspaces, which needs no switch. A window on 2
    // while 0 is current sends 2; if either number is unknown, the switch is left out.
    if (desktop != kNoCardinal && desktop != 0xFFFFFFFF && current != kNoCardinal &&
        desktop != current) {
      SendToRoot(root_, kNetCurrentDesktop, desktop);
    }
    SendToRoot(window, kNetActiveWindow, 2);  // from a pager: managers honour it
  } else {
    // Without a manager a minimised window is an unmapped one.
    xcb_map_window(connection_, window);
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // Comes after the mapping, since the server refuses the focus to a window that is not
    // viewable. When the window goes away, the focus falls to its parent.
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
  }
  // Without the flush the requests could stay in the connection's buffer until something else
  // sends them.
  xcb_flush(connection_);
}

}  // namespace tavilo
