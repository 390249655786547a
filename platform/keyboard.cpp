/*
 * Builds the KeyPress that backends hand to the model from a character code, committed text, an
 * access-key letter or a named key with its shift bits. Each factory fills key, keyAscii, letter
 * and text so that they agree with one another.
 */
#include "platform/keyboard.h"

#include "text/utf16.h"

#include <cctype>

namespace platform {

KeyPress KeyPress::ofAscii(int keyAscii)
{
    KeyPress press;
    press.keyAscii = keyAscii;
    switch (keyAscii) {
    case 8: press.key = Key::Backspace; break;
    case 9: press.key = Key::Tab; break;
    case 13: press.key = Key::Return; break;
    case 27: press.key = Key::Escape; break;
    // Codes below 32 other than these four, and 127, type nothing and count as Other.
    default: press.key = keyAscii >= 32 && keyAscii != 127 ? Key::Character : Key::Other; break;
    }
    if (press.key == Key::Character)
        press.text = text::utf8Of(std::u16string(1, static_cast<char16_t>(keyAscii)));
    // The range check keeps codes such as 233 away from std::isalpha; a lower-case letter still
    // gives its upper-case key, so 'a' sets letter 'A'.
    if (keyAscii < 128 && std::isalpha(keyAscii))
        press.letter = static_cast<char>(std::toupper(keyAscii));
    return press;
}

KeyPress KeyPress::ofText(std::string text)
{
    const std::u16string units = text::utf16Of(text);
    // A single character of Latin-1 also reaches the form as its code.
    if (units.size() == 1 && units[0] <= 0xFF)
        return ofAscii(units[0]);
    KeyPress press;
    press.key = Key::Character;
    press.text = std::move(text);
    return press;
}

KeyPress KeyPress::accessKey(char letter)
{
    // Going through unsigned char keeps a letter above 127 from becoming a negative code.
    KeyPress press = ofAscii(static_cast<unsigned char>(letter));
    press.shift = shiftKey::alt;
    return press;
}

KeyPress KeyPress::of(Key key, int shift, char letter)
{
    KeyPress press;
    press.key = key;
    press.shift = shift;
    press.letter = letter;
    switch (key) {
    case Key::Return: press.keyAscii = 13; break;
    case Key::Escape: press.keyAscii = 27; break;
    case Key::Tab: press.keyAscii = 9; break;
    case Key::Backspace: press.keyAscii = 8; break;
    default:
        // Ctrl with a letter gives its control code, 'C' - 'A' + 1 = 3; with Alt also held,
        // keyAscii stays 0.
        if (letter && press.ctrl() && !press.alt())
            press.keyAscii = letter - 'A' + 1;
        break;
    }
    return press;
}

} // namespace platform
