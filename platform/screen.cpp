#include "platform/screen.h"

#include "platform/program.h"
#include "platform/twips.h"

namespace platform {

ScreenDimension::operator float() const
{
    const ScreenSize size = Program::current().backend().screenSize();
    return static_cast<float>(horizontal_ ? size.width : size.height) * twipsPerPixel;
}

} // namespace platform
