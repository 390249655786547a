#pragma once

#include <string>

namespace platform {

// The keys the toolkit tells apart. A key that types a character is a Character; Other
// is any key that neither types nor moves (function keys, Ctrl with a letter).
enum class Key {
    Character,
    Return,
    Escape,
    Tab,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F4,
    Other
};

// Shift keys, as the mouse and key handlers receive them.
namespace shiftKey {
constexpr int shift = 1;
constexpr int ctrl = 2;
constexpr int alt = 4;
} // namespace shiftKey

// A key press as a backend hands it to the model, the same on every platform.
struct KeyPress {
    Key key = Key::Other;
    int keyAscii = 0;  // the character code the key gives the form (Return 13, Escape 27,
                       // Ctrl+C 3), or 0; 0 for a character beyond Latin-1
    int shift = 0;     // shiftKey bits
    char letter = 0;   // 'A' to 'Z' for a letter key, whatever the modifiers; else 0
    std::string text;  // what the key types, UTF-8; empty for a key that types nothing

    bool ctrl() const { return (shift & shiftKey::ctrl) != 0; }
    bool shifted() const { return (shift & shiftKey::shift) != 0; }
    bool alt() const { return (shift & shiftKey::alt) != 0; }

    static KeyPress ofAscii(int keyAscii);
    // A character typed, as an input method or a keyboard layout commits it.
    static KeyPress ofText(std::string text);
    static KeyPress accessKey(char letter);
    // A key that types nothing, with the shift keys held; Ctrl with a letter gives the form
    // its control code, as on every platform.
    static KeyPress of(Key key, int shift, char letter = 0);
};

} // namespace platform
