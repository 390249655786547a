#pragma once

#include "platform/message_box.h"

#include <string>

namespace platform {

// A modal message box, shown from inside the handler that needs it; other windows'
// timers keep ticking while it is open. Returns the button's result code.
int MsgBox(const std::string& prompt, int style = msgbox::okOnly, const std::string& title = {});

// The system beep: the platform's own, never waited for.
void Beep();

} // namespace platform
