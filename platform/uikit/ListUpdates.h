#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/uikit/IndexPath.h"

namespace ui {

// The changes of one batch update of a table or collection, as the platform counts them: deletions
// and reloads name positions before the update, insertions positions after it.
class ListUpdates {
  public:
    void deleteSection(long section) { deletedSections_.push_back(section); }
    void insertSection(long section) { insertedSections_.push_back(section); }
    void reloadSection(long section) { reloadedSections_.push_back(section); }
    void deleteRow(const IndexPath& path) { deletedRows_[path.section].push_back(path.row); }
    void insertRow(const IndexPath& path) { insertedRows_[path.section].push_back(path.row); }
    void reloadRow(const IndexPath& path) { reloadedRows_.push_back(path); }
    bool empty() const;

    // Whether the data source's new counts agree with the old counts and the changes. An update
    // that does not agree is applied as a full reload.
    bool isConsistent(const std::vector<long>& oldRowCounts, const std::vector<long>& newRowCounts) const;

    std::optional<long> mapSection(long oldSection) const;
    // Where an old row is after the update; none when it (or its section) was deleted. `remade` is
    // set when the row stays but its content must be asked for again (a reload).
    std::optional<IndexPath> map(const IndexPath& old, bool& remade) const;

  private:
    static std::optional<long> mapIndex(long old, std::vector<long> deleted, std::vector<long> inserted);
    static bool contains(const std::vector<long>& values, long value);

    std::vector<long> deletedSections_;
    std::vector<long> insertedSections_;
    std::vector<long> reloadedSections_;
    std::map<long, std::vector<long>> deletedRows_;   // by old section
    std::map<long, std::vector<long>> insertedRows_;  // by new section
    std::vector<IndexPath> reloadedRows_;
};

}  // namespace ui
