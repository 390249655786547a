/*
 * Decodes a platform message-box style into the buttons, default button, escape button and icon
 * that a backend shows, and gives the answer for a box closed from outside. The low three bits
 * choose the button set, the bits of 0x70 the icon, and the bits of 0x300 the default button's
 * index.
 */
#include "platform/message_box.h"

#include <algorithm>

namespace platform {

namespace {

std::vector<BoxButton> buttonsFor(int style)
{
    const BoxButton ok{"OK", msgbox::ok}, cancel{"Cancel", 2}, abort{"&Abort", 3},
        retry{"&Retry", 4}, ignore{"&Ignore", 5}, yes{"&Yes", msgbox::yes}, no{"&No", msgbox::no};
    switch (style & 0x7) {
    case 1: return {ok, cancel};
    case 2: return {abort, retry, ignore};
    case 3: return {yes, no, cancel};
    case 4: return {yes, no};
    case 5: return {retry, cancel};
    default: return {ok};
    }
}

BoxIcon iconFor(int style)
{
    switch (style & 0x70) {
    case msgbox::critical: return BoxIcon::Critical;
    case 32: return BoxIcon::Question;
    case msgbox::exclamation: return BoxIcon::Warning;
    case msgbox::information: return BoxIcon::Information;
    default: return BoxIcon::None;
    }
}

} // namespace

MessageBoxRequest describeMessageBox(std::string prompt, int style, std::string title)
{
    MessageBoxRequest box;
    box.prompt = std::move(prompt);
    box.style = style;
    box.title = std::move(title);
    box.buttons = buttonsFor(style);
    // With yesNo | defaultButton2, which is 260, the buttons are Yes and No and the index is 1, so
    // No is the default; an index past the last button is clamped to that button.
    const auto defaultIndex = static_cast<std::size_t>((style & 0x300) >> 8);
    box.defaultButton = std::min(defaultIndex, box.buttons.size() - 1);
    for (std::size_t i = 0; i < box.buttons.size(); ++i)
        if (box.buttons[i].result == 2) // Cancel
            box.escapeButton = i;
    // A box with one button lets Escape answer that button; a box with more buttons and no Cancel,
    // such as Yes/No, gets no escape button.
    if (box.buttons.size() == 1)
        box.escapeButton = 0;
    box.icon = iconFor(style);
    return box;
}

int msgbox::closeAnswer(int style)
{
    switch (style & 0x7) {
    case 1: // OK, Cancel
    case 3: // Yes, No, Cancel
    case 5: // Retry, Cancel
        return cancel;
    case 2: return ignore; // Abort, Retry, Ignore
    case 4: return no;     // Yes, No
    default: return ok;
    }
}

} // namespace platform
