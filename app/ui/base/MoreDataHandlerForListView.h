#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/base/ListRows.h"

// Receives a queued page on the main queue.
class ListViewDisplayDelegate {
  public:
    virtual ~ListViewDisplayDelegate() = default;
    virtual void displayList(const ListRowsPtr& list, const std::optional<std::string>& requestKey,
                             std::optional<int> page) = 0;
};

// A page queue between producers on any thread and the lists on the main thread: `run` hands the
// queued pages to their lists on the main queue, in order, or while paused tries again after
// `loopInterval` seconds.
class MoreDataHandlerForListView : public std::enable_shared_from_this<MoreDataHandlerForListView> {
  public:
    // One queued page.
    class DisplayData {
      public:
        // A list that is gone by the time its page is handed over gets nothing.
        std::weak_ptr<ListViewDisplayDelegate> delegate;
        ListRowsPtr list;
        std::optional<std::string> requestKey;
        std::optional<int> page;
    };

    std::atomic<bool> isPause{false};
    // Guards `displayDatas` and `isQueued`.
    std::mutex queueMonitor;
    std::vector<DisplayData> displayDatas;
    double loopInterval = 0.1;
    bool isQueued = false;

    // Any thread: adds a page under the monitor.
    void enqueue(DisplayData data);
    virtual void run();
    virtual ~MoreDataHandlerForListView() = default;
};
