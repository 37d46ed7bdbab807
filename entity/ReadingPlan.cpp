/*
 * Indexes a plan's rows by key in an open-addressing table, so a key met while parsing finds its
 * rows without a scan. index() builds the table once every row is added; find() then gives the
 * first row under a key and next() the following ones, in table order.
 */
#include "entity/ReadingPlan.h"

namespace entity {

size_t ReadingPlan::slotOf(std::string_view key, size_t mask) {
    if (key.empty()) {
        return 0;
    }
    const auto first = static_cast<unsigned char>(key.front());
    const auto last = static_cast<unsigned char>(key.back());
    const auto middle = static_cast<unsigned char>(key[key.size() / 2]);
    // Mixes the key's length with its first, middle and last bytes; for a two-byte key the middle
    // is the byte at index 1, the same as the last.
    return (key.size() * 131 + first * 31 + middle * 7 + last) & mask;
}

void ReadingPlan::index() {
    if (rows_.size() > kMaxRows) {
        direct_ = false;
    }
    // The table is a power of two, at least 8 and at least four times the row count: 10 rows give
    // 64 slots.
    size_t size = 8;
    while (size < rows_.size() * 4) {
        size *= 2;
    }
    slots_.assign(size, Slot{});
    next_.assign(rows_.size(), -1);
    // Rows under one key are chained in table order: each earlier row becomes the key's first.
    for (size_t i = rows_.size(); i-- > 0;) {
        const std::string_view key = rows_[i].key;
        for (size_t slot = slotOf(key, size - 1);; slot = (slot + 1) & (size - 1)) {
            Slot& entry = slots_[slot];
            if (entry.row < 0) {
                // A slot points into the row's key text, so that text must outlive the table.
                entry = Slot{key.data(), static_cast<uint32_t>(key.size()), static_cast<int32_t>(i)};
                break;
            }
            if (std::string_view(entry.key, entry.size) == key) {
                next_[i] = static_cast<int16_t>(entry.row);
                entry.row = static_cast<int32_t>(i);
                break;
            }
        }
    }
}

int ReadingPlan::find(std::string_view key) const {
    const size_t mask = slots_.size() - 1;
    // A plan that was never indexed has no slots and finds nothing.
    if (slots_.empty()) {
        return -1;
    }
    for (size_t slot = slotOf(key, mask);; slot = (slot + 1) & mask) {
        const Slot& entry = slots_[slot];
        // An empty slot ends the probe, since the key would have been placed there.
        if (entry.row < 0) {
            return -1;
        }
        if (same(std::string_view(entry.key, entry.size), key)) {
            return entry.row;
        }
    }
}

}  // namespace entity
