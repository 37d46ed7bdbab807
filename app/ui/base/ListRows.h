#pragma once

#include <any>
#include <memory>
#include <vector>

// The rows of an older list: objects of whatever kind the screen shows (models, texts, groups),
// read back with std::any_cast. A list is shared by reference, and an empty pointer is "no list yet",
// which counts as 0 rows.
using ListRows = std::vector<std::any>;
using ListRowsPtr = std::shared_ptr<ListRows>;

inline long rowCount(const ListRowsPtr& rows) {
    return rows ? static_cast<long>(rows->size()) : 0;
}
