/*
 * Turns key chords into grabs on the X root window and the resulting key events into handler
 * calls. Registration translates a chord to a keycode and modifier mask, grabs it once per
 * lock-key state, and records it only when the grabs succeeded. The first success also installs a
 * GDK filter, which hands X events to handle; that matches them against the recorded grabs and
 * removes the ones it recognises. A held flag in each grab pairs one press call with one release
 * call.
 */
#include "shell/gtk/x11_hotkey.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <array>
#include <string>

namespace quillnest::shell::gtk {
namespace {

// Control with Shift gives 4 | 1 = 5. Bits other than these four are dropped.
unsigned x11_modifiers(unsigned modifiers) {
  unsigned mask = 0;
  if (modifiers & platform::kControl) mask |= ControlMask;
  if (modifiers & platform::kAlt) mask |= Mod1Mask;
  if (modifiers & platform::kShift) mask |= ShiftMask;
  if (modifiers & platform::kSuper) mask |= Mod4Mask;
  return mask;
}

// Event states are cut down to these bits before comparing, so lock keys do not matter: Control
// and Shift with Caps Lock on arrive as 7 and compare as 5.
constexpr unsigned kChordModifiers = ControlMask | Mod1Mask | ShiftMask | Mod4Mask;

// The modifier bit that Num Lock sets, which differs between keyboard maps.
unsigned num_lock_mask(Display* display) {
  const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display);
  unsigned mask = 0;
  // The map holds eight rows of max_keypermod keycodes, one row per modifier. With four per row, a
  // match at index 17 lies in row 4 and gives 1 << 4, which is Mod2Mask. Unused slots hold 0, so a
  // keyboard without Num Lock must skip the search or it would match them.
  for (int modifier = 0; modifier < 8 && num_lock != 0; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      if (map->modifiermap[modifier * map->max_keypermod + k] == num_lock) mask = 1u << modifier;
    }
  }
  XFreeModifiermap(map);
  return mask;
}

// The grab must hold whatever the lock keys are doing.
std::array<unsigned, 4> lock_variants(Display* display) {
  const unsigned num = num_lock_mask(display);
  // X matches a grab's modifiers exactly, so each lock state needs its own grab. If `num` is 0 the
  // list repeats itself, which is harmless as a client may grab the same combination again.
  return {0u, LockMask, num, num | LockMask};
}

}  // namespace

X11GlobalShortcuts::X11GlobalShortcuts(Handler handler) : handler_(std::move(handler)) {}

X11GlobalShortcuts::~X11GlobalShortcuts() {
  if (filtering_) {
    // GDK finds the filter by function and data together, so both must equal those given when it
    // was added.
    gdk_window_remove_filter(gdk_get_default_root_window(), &X11GlobalShortcuts::filter, this);
  }
}

tl::expected<void, std::string> X11GlobalShortcuts::register_shortcut(
    const platform::Shortcut& shortcut) {
  GdkDisplay* gdk_display = gdk_display_get_default();
  if (!gdk_display || !GDK_IS_X11_DISPLAY(gdk_display)) {
    return tl::unexpected(std::string("global shortcuts need an X11 display"));
  }
  Display* display = gdk_x11_display_get_xdisplay(gdk_display);
  const ::Window root = DefaultRootWindow(display);
  if (shortcut.key < 'A' || shortcut.key > 'Z') {
    return tl::unexpected("unsupported key " + std::string(1, shortcut.key));
  }
  // Lower-case keysyms follow the alphabet, so 'C' becomes XK_a + 2, which is XK_c.
  const KeyCode keycode = XKeysymToKeycode(display, XK_a + (shortcut.key - 'A'));
  if (keycode == 0) return tl::unexpected("no key code for " + std::string(1, shortcut.key));
  const unsigned modifiers = x11_modifiers(shortcut.modifiers);
  const auto variants = lock_variants(display);

  // Grab errors arrive asynchronously; the sync collects them before the trap is popped.
  gdk_x11_display_error_trap_push(gdk_display);
  for (unsigned variant : variants) {
    XGrabKey(display, keycode, modifiers | variant, root, False, GrabModeAsync, GrabModeAsync);
  }
  XSync(display, False);
  const int error = gdk_x11_display_error_trap_pop(gdk_display);
  if (error != 0) {
    // Some variants may have been granted: take them all back so nothing is half-registered.
    gdk_x11_display_error_trap_push(gdk_display);
    for (unsigned variant : variants) XUngrabKey(display, keycode, modifiers | variant, root);
    XSync(display, False);
    gdk_x11_display_error_trap_pop_ignored(gdk_display);
    if (error == BadAccess) {
      return tl::unexpected("HotKey already registered: " + describe_shortcut(shortcut));
    }
    std::array<char, 256> text{};
    XGetErrorText(display, error, text.data(), static_cast<int>(text.size()));
    return tl::unexpected(std::string(text.data()));
  }

  grabs_.push_back(Grab{shortcut, keycode, modifiers});
  // Later registrations share the one filter, and a failed first one installs nothing.
  if (!filtering_) {
    Bool supported = False;
    // Otherwise X sends a release before each repeated press; that would clear `held` and call the
    // handler again for every repeat.
    XkbSetDetectableAutoRepeat(display, True, &supported);
    gdk_window_add_filter(gdk_get_default_root_window(), &X11GlobalShortcuts::filter, this);
    filtering_ = true;
  }
  return {};
}

GdkFilterReturn X11GlobalShortcuts::filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  return static_cast<X11GlobalShortcuts*>(self)->handle(xevent);
}

GdkFilterReturn X11GlobalShortcuts::handle(const void* xevent) {
  const auto* event = static_cast<const XEvent*>(xevent);
  if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
  const XKeyEvent& key = event->xkey;
  for (Grab& grab : grabs_) {
    if (key.keycode != grab.keycode) continue;
    if (event->type == KeyPress) {
      // Moves on instead of giving up, as another grab may use the same key with different
      // modifiers.
      if ((key.state & kChordModifiers) != grab.modifiers) continue;
      // Auto-repeat sends further presses while the key is held; one toggle per hold.
      if (grab.held) return GDK_FILTER_REMOVE;
      grab.held = true;
      handler_(platform::ShortcutEvent{grab.shortcut, platform::ShortcutState::kPressed},
               static_cast<std::uint32_t>(key.time));
      return GDK_FILTER_REMOVE;
    }
    // Modifiers are not compared on release: the user may let go of Control before the letter, and
    // the chord must still end.
    if (!grab.held) continue;
    grab.held = false;
    handler_(platform::ShortcutEvent{grab.shortcut, platform::ShortcutState::kReleased},
             static_cast<std::uint32_t>(key.time));
    return GDK_FILTER_REMOVE;
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace quillnest::shell::gtk
