/*
 * Converts the screen's width or height in pixels to twips from the backend's current layout on
 * every read, so a screen change shows in the next read.
 */
#include "platform/screen.h"

#include "platform/program.h"
#include "platform/twips.h"

namespace platform {

ScreenDimension::operator float() const
{
    const ScreenLayout& size = Program::current().backend().screenLayout();
    return static_cast<float>(horizontal_ ? size.width : size.height) * twipsPerPixel;
}

} // namespace platform
