#pragma once

#include "platform/form.h"
#include "platform/program.h"

namespace orvanta {

// The game's windows, by the names of its design. Each window's folder defines its own;
// the others reach it through this registry.
class clock;      // the ball (ball/)
class Form1;      // the score board (board/)
class frmSplash;  // the hoop (hoop/)
class frmSplash1; // the entry screen (screens/)
class frmend;     // the end screen (screens/)
class frmloading; // the loading screen (screens/)
class Form2;      // the About window (screens/)

// The single instance of a window class for this run. Reaching a window loads it first,
// as every operation on a window does. Its controls need its definition.
template <class W>
W& window()
{
    W& form = platform::Program::current().single<W>();
    form.Load();
    return form;
}

// The same window as any window: to show, hide or move it, a handler of another window
// needs neither its definition nor its folder. Each window's source makes its own.
template <class W>
platform::Form& formOf()
{
    return window<W>();
}
extern template platform::Form& formOf<clock>();
extern template platform::Form& formOf<Form1>();
extern template platform::Form& formOf<frmSplash>();
extern template platform::Form& formOf<frmSplash1>();
extern template platform::Form& formOf<frmend>();
extern template platform::Form& formOf<frmloading>();
extern template platform::Form& formOf<Form2>();

} // namespace orvanta
