/*
 * Packs rectangles into one sheet by laying them out in rows at each possible width and keeping
 * the smallest result. packShelves turns and sorts the frames, and layOut tries one width. Sorting
 * works on indices, so placements stay in input order.
 */
#include "tools/artbuild/ShelfPacker.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace artbuild {
namespace {

struct Oriented {
    int width;
    int height;
    bool rotated;
};

// Lays the frames out in rows for one sheet width; returns the sheet height, or nothing if the rows
// grow past maxSize.
std::optional<int> layOut(const std::vector<Oriented>& frames, const std::vector<size_t>& order,
                          int sheetWidth, const PackOptions& options, std::vector<PackPlacement>& out) {
    const int pad = options.padding;
    int x = pad, y = pad, rowHeight = 0;
    for (size_t index : order) {
        const Oriented& f = frames[index];
        // The right-hand padding counts too. With padding 2 and a sheet 20 wide, a frame of 8 is
        // followed at x = 12 by one of 6, which just fits; one of 7 starts a new row.
        if (x + f.width + pad > sheetWidth && x > pad) {
            y += rowHeight + pad;
            x = pad;
            rowHeight = 0;
        }
        out[index] = {x, y, f.rotated};
        x += f.width + pad;
        rowHeight = std::max(rowHeight, f.height);
        // Leaves out half written; the caller ignores it then, and the next complete layout
        // overwrites each entry.
        if (y + rowHeight + pad > options.maxSize) return std::nullopt;
    }
    return y + rowHeight + pad;
}

}  // namespace

std::optional<PackResult> packShelves(const std::vector<PackSize>& sizes, const PackOptions& options) {
    if (options.padding < 0) throw std::invalid_argument("negative padding");
    const int pad = options.padding;
    std::vector<Oriented> frames;
    int widest = 0;
    for (const PackSize& s : sizes) {
        if (s.width <= 0 || s.height <= 0) throw std::invalid_argument("frame without pixels");
        const bool rotate =
            options.allowRotation && s.height > s.width && s.height + 2 * pad <= options.maxSize;
        frames.push_back(rotate ? Oriented{s.height, s.width, true} : Oriented{s.width, s.height, false});
        widest = std::max(widest, frames.back().width);
    }
    // No frames still give a valid sheet of bare margins, 4 x 4 with padding 2.
    if (frames.empty()) return PackResult{2 * pad, 2 * pad, {}};

    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    // Tallest first, so the frame that opens a row sets its height. Stable sorting keeps equal
    // frames in input order and the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (frames[a].height != frames[b].height) return frames[a].height > frames[b].height;
        return frames[a].width > frames[b].width;
    });

    std::optional<PackResult> best;
    std::vector<PackPlacement> placements(frames.size());
    // Starts where the widest frame fits with its margins; if that already exceeds maxSize,
    // nothing is returned.
    for (int sheetWidth = widest + 2 * pad; sheetWidth <= options.maxSize; ++sheetWidth) {
        const std::optional<int> height = layOut(frames, order, sheetWidth, options, placements);
        if (!height) continue;
        const long area = static_cast<long>(sheetWidth) * *height;
        const long bestArea = best ? static_cast<long>(best->width) * best->height : 0;
        // On equal area prefer the squarer sheet: it stays under texture limits longer.
        if (!best || area < bestArea ||
            (area == bestArea && std::max(sheetWidth, *height) < std::max(best->width, best->height))) {
            best = PackResult{sheetWidth, *height, placements};
        }
    }
    return best;
}

}  // namespace artbuild
