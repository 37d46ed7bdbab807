/*
 * Maps old section and row positions through one batch of changes, and checks a data source's new
 * counts against the batch. A row is mapped in two steps: its section first, then the row itself,
 * using deletions keyed by the old section and insertions keyed by the new one.
 */
#include "platform/uikit/ListUpdates.h"

#include <algorithm>

namespace ui {

bool ListUpdates::empty() const {
    return deletedSections_.empty() && insertedSections_.empty() && reloadedSections_.empty() &&
           deletedRows_.empty() && insertedRows_.empty() && reloadedRows_.empty();
}

bool ListUpdates::contains(const std::vector<long>& values, long value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Works on sorted copies with duplicates dropped, so a position named twice counts once. Old 5,
// deleted {1,3}, inserted {0,4}: 5 − 2 = 3; the insertion at 0 moves it to 4; the insertion at 4
// moves it to 5. The result is 5.
std::optional<long> ListUpdates::mapIndex(long old, std::vector<long> deleted, std::vector<long> inserted) {
    std::sort(deleted.begin(), deleted.end());
    deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
    if (std::binary_search(deleted.begin(), deleted.end(), old)) {
        return std::nullopt;
    }
    long index =
        old - static_cast<long>(std::lower_bound(deleted.begin(), deleted.end(), old) - deleted.begin());
    std::sort(inserted.begin(), inserted.end());
    inserted.erase(std::unique(inserted.begin(), inserted.end()), inserted.end());
    for (long at : inserted) {
        // The index grows as it goes, so an insertion at the row's current position pushes it down
        // one place.
        if (at <= index) {
            ++index;
        } else {
            break;
        }
    }
    return index;
}

std::optional<long> ListUpdates::mapSection(long oldSection) const {
    return mapIndex(oldSection, deletedSections_, insertedSections_);
}

std::optional<IndexPath> ListUpdates::map(const IndexPath& old, bool& remade) const {
    // Set first, so it is false on every return that gives none.
    remade = false;
    auto section = mapSection(old.section);
    if (!section) {
        return std::nullopt;
    }
    auto deleted = deletedRows_.find(old.section);
    auto inserted = insertedRows_.find(*section);
    auto row = mapIndex(old.row, deleted == deletedRows_.end() ? std::vector<long>{} : deleted->second,
                        inserted == insertedRows_.end() ? std::vector<long>{} : inserted->second);
    if (!row) {
        return std::nullopt;
    }
    // True when the old section was reloaded whole, or when the old path itself was reloaded.
    remade = contains(reloadedSections_, old.section) ||
             std::find(reloadedRows_.begin(), reloadedRows_.end(), old) != reloadedRows_.end();
    return IndexPath{*section, *row};
}

bool ListUpdates::isConsistent(const std::vector<long>& oldRowCounts,
                               const std::vector<long>& newRowCounts) const {
    // Checks run in order: indices in range, the section count, reloaded rows, row counts of the
    // surviving sections, then the sections named by row changes.
    auto oldSections = static_cast<long>(oldRowCounts.size());
    auto newSections = static_cast<long>(newRowCounts.size());
    auto inRange = [](const std::vector<long>& values, long count) {
        return std::all_of(values.begin(), values.end(), [count](long v) { return v >= 0 && v < count; });
    };
    if (!inRange(deletedSections_, oldSections) || !inRange(reloadedSections_, oldSections) ||
        !inRange(insertedSections_, newSections)) {
        return false;
    }
    auto uniqueCount = [](std::vector<long> v) {
        std::sort(v.begin(), v.end());
        return static_cast<long>(std::unique(v.begin(), v.end()) - v.begin());
    };
    // Old 5, deleted {1,1}, inserted {0,2}: 5 − 1 + 2 = 6 sections are needed.
    if (newSections != oldSections - uniqueCount(deletedSections_) + uniqueCount(insertedSections_)) {
        return false;
    }
    for (auto& path : reloadedRows_) {
        if (path.section < 0 || path.section >= oldSections || path.row < 0 ||
            path.row >= oldRowCounts[static_cast<std::size_t>(path.section)]) {
            return false;
        }
    }
    // Old 10 rows with rows {2,7} deleted and row {0} inserted: the mapped section must report 9.
    for (long s = 0; s < oldSections; ++s) {
        auto mapped = mapSection(s);
        if (!mapped || contains(reloadedSections_, s)) {
            continue;  // a deleted or reloaded section may change as it likes
        }
        long oldCount = oldRowCounts[static_cast<std::size_t>(s)];
        long newCount = newRowCounts[static_cast<std::size_t>(*mapped)];
        long deleted = 0;
        if (auto it = deletedRows_.find(s); it != deletedRows_.end()) {
            if (!inRange(it->second, oldCount)) {
                return false;
            }
            deleted = uniqueCount(it->second);
        }
        long inserted = 0;
        if (auto it = insertedRows_.find(*mapped); it != insertedRows_.end()) {
            if (!inRange(it->second, newCount)) {
                return false;
            }
            inserted = uniqueCount(it->second);
        }
        if (newCount != oldCount - deleted + inserted) {
            return false;
        }
    }
    // Row changes must name existing sections: deletions old ones, insertions new ones.
    for (auto& [section, rows] : deletedRows_) {
        if (section < 0 || section >= oldSections) {
            return false;
        }
    }
    for (auto& [section, rows] : insertedRows_) {
        if (section < 0 || section >= newSections) {
            return false;
        }
    }
    return true;
}

}  // namespace ui
