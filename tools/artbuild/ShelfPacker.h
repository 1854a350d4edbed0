#pragma once

#include <optional>
#include <vector>

namespace artbuild {

struct PackSize {
    int width = 0;
    int height = 0;
};

struct PackPlacement {
    int x = 0;
    int y = 0;
    // Stored a quarter turn clockwise: the area taken in the sheet is height x width.
    bool rotated = false;
};

struct PackOptions {
    int padding = 2;  // clear pixels between frames and along the sheet's edges
    bool allowRotation = true;
    int maxSize = 4096;
};

struct PackResult {
    int width = 0;
    int height = 0;
    std::vector<PackPlacement> placements;  // same order as the input sizes
};

// Shelf packer: frames taller than wide are laid on their side (when allowed), sorted by height and
// placed in rows; every sheet width that fits is tried and the smallest sheet wins.
// Returns nothing when the frames cannot fit in maxSize x maxSize.
std::optional<PackResult> packShelves(const std::vector<PackSize>& sizes, const PackOptions& options);

}  // namespace artbuild
