#include "platform/win32/region_data.h"

#include "platform/region.h"

#include <algorithm>
#include <vector>

namespace platform {

HRGN windowsRegion(const Region& region, int dpi)
{
    const std::vector<Rect> rects = region.rects();
    // The header, then the rectangles: the layout ExtCreateRegion reads. The model's bands
    // are already what Windows keeps (y-x banded), so it takes them as they come.
    std::vector<unsigned char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(rects.size());
    header->nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    RECT bounds{0, 0, 0, 0};
    auto* out = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        out[i] = {MulDiv(r.left, dpi, 96), MulDiv(r.top, dpi, 96), MulDiv(r.right, dpi, 96),
                  MulDiv(r.bottom, dpi, 96)};
        UnionRect(&bounds, &bounds, &out[i]);
    }
    header->rcBound = bounds;
    return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                           reinterpret_cast<const RGNDATA*>(data.data()));
}

} // namespace platform
