#pragma once

#include <initializer_list>

// Draws one entry with probability weight / total: r is uniform in 1..total and the entries own
// consecutive ranges of their weights, in the order given. An entry of weight 0 is never drawn.
// Returns the entry's index, or -1 when the weights add up to 0 (nothing can be drawn).
int drawWeighted(std::initializer_list<int> weights);
