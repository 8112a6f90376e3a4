/*
 * Works out the logo's side and drawn size from its proportions.
 */
#include "settings/LogoPlacement.h"

#include <algorithm>
#include <cmath>

namespace LogoPlacement {

std::optional<Placement> forPicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const double ratio = double(width) / double(height);
    Placement p;
    // A 300 by 200 picture is exactly 1.5, so it goes left, 85 high and 128 wide.
    p.alignLeft = !(ratio > 1.5);
    p.height = p.alignLeft ? 85 : 40;
    const double scaled = std::round(p.height * ratio);
    if (scaled > MaxScaledWidth)
        return std::nullopt;
    p.width = std::max(1, int(scaled));
    return p;
}

} // namespace LogoPlacement
