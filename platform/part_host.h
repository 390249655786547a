#pragma once

#include "platform/property.h"

#include <string>

namespace platform {

class Control;
class Form;
class FormPeer;
class Timer;

// What a window is to the controls and timers it holds: they register with it as they
// are made, and tell it what changed. A Form is one; the parts need no more of it.
class PartHost {
public:
    virtual Form& form() = 0;
    virtual const std::string& className() const = 0;
    virtual bool isLoaded() const = 0;
    virtual void add(Control& control) = 0;
    virtual void add(Timer& timer) = 0;
    virtual void controlChanged(Control& control, Change change) = 0;
    virtual FormPeer* peer() const = 0;

protected:
    ~PartHost() = default;
};

} // namespace platform
