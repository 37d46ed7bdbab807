/*
 * enqueue and run share the monitor: run either puts off the work while paused or hands each
 * queued page to its own main-queue task and empties the queue.
 */
#include "ui/base/MoreDataHandlerForListView.h"

#include "platform/foundation/RunLoop.h"

void MoreDataHandlerForListView::enqueue(DisplayData data) {
    std::lock_guard lock(queueMonitor);
    displayDatas.push_back(std::move(data));
    isQueued = true;
}

void MoreDataHandlerForListView::run() {
    std::unique_lock lock(queueMonitor);
    if (isPause) {
        lock.unlock();
        // The retry holds the handler weakly, so a pending retry does not keep it alive; a handler
        // not owned by a shared_ptr gets an empty handle here.
        std::weak_ptr<MoreDataHandlerForListView> weak = weak_from_this();
        ui::RunLoop::main().schedule(loopInterval, weak, false, [weak](ui::Timer&) {
            if (auto handler = weak.lock()) {
                handler->run();
            }
        });
        return;
    }
    for (auto& data : displayDatas) {
        // Entries are moved into their tasks, which is why the queue is cleared right after.
        ui::RunLoop::main().async([data = std::move(data)] {
            if (auto delegate = data.delegate.lock()) {
                delegate->displayList(data.list, data.requestKey, data.page);
            }
        });
    }
    displayDatas.clear();
    isQueued = false;
}
