#pragma once

#include <functional>
#include <string>
#include <tl/expected.hpp>

namespace quillnest::platform {

// Modifier bits of a shortcut.
enum Modifier : unsigned {
  kControl = 1u << 0,
  kAlt = 1u << 1,
  kShift = 1u << 2,
  kSuper = 1u << 3,
};

// A system-wide chord: modifiers and one letter key ('A'..'Z').
struct Shortcut {
  unsigned modifiers = 0;
  char key = 'A';

  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

// "Ctrl+Alt+P": how the chord is named in messages.
inline std::string describe_shortcut(const Shortcut& shortcut) {
  std::string text;
  if (shortcut.modifiers & kControl) text += "Ctrl+";
  if (shortcut.modifiers & kAlt) text += "Alt+";
  if (shortcut.modifiers & kShift) text += "Shift+";
  if (shortcut.modifiers & kSuper) text += "Super+";
  text += shortcut.key;
  return text;
}

enum class ShortcutState { kPressed, kReleased };

struct ShortcutEvent {
  Shortcut shortcut;
  ShortcutState state;
};

// Reports presses and releases of registered chords, whichever program has the focus. A chord
// held down reports one press and one release, whatever the keyboard's auto-repeat does.
class GlobalShortcutService {
 public:
  virtual ~GlobalShortcutService() = default;

  // Fails with "HotKey already registered: <chord>" when another client holds the chord, or with
  // the system's text for any other refusal; a failed registration leaves nothing registered.
  virtual tl::expected<void, std::string> register_shortcut(const Shortcut& shortcut) = 0;
};

}  // namespace quillnest::platform
