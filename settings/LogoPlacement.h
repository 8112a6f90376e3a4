#pragma once

#include <optional>

// Where the shop's logo goes on the documents and how big it is drawn: a wide
// picture (more than one and a half times as wide as high) above the title,
// 40 pixels high; any other to the left of it, 85 pixels high. The width keeps
// the picture's proportion.
namespace LogoPlacement {

struct Placement {
    bool alignLeft = false;
    int width = 0;
    int height = 0;
};

// The most a chosen picture may take in memory once decoded, in megabytes: a
// file of a few kilobytes can claim a size that would take gigabytes.
constexpr int AllocationLimitMB = 64;
// The widest picture a JPEG file can hold.
constexpr int MaxScaledWidth = 65535;

// Nothing for a picture without area, or one so narrow and long that its
// scaled form would not fit a JPEG file.
std::optional<Placement> forPicture(int width, int height);

} // namespace LogoPlacement
