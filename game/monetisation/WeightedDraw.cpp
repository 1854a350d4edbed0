#include "game/monetisation/WeightedDraw.h"

#include <climits>
#include <cstdint>

#include "engine/base/Random.h"

int drawWeighted(std::initializer_list<int> weights) {
    int64_t total = 0;
    for (int w : weights)
        if (w > 0) total += w;
    if (total <= 0) return -1;
    // The ad document caps every slot's total at INT_MAX; this keeps a hand-made call safe as well.
    if (total > INT_MAX) total = INT_MAX;
    const int64_t r = engine::random().nextInt(1, static_cast<int>(total));
    int64_t upper = 0;
    int index = 0;
    for (int w : weights) {
        if (w > 0) {
            upper += w;
            if (r <= upper) return index;
        }
        ++index;
    }
    return -1;
}
