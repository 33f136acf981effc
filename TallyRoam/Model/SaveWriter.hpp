#pragma once

// The save store and the one worker thread that writes it. Writes run on the worker in the order they
// were asked for, one at a time, so the last state asked for is the one on disk; every other use of the
// store, on the main thread, first waits for the writes in flight, so the store is never used on two
// threads at once.
//
//     SaveWriter saves;
//     saves = std::make_unique<SaveStore>(folder, options);
//     saves->load();                                   // waits for the writes in flight, then loads
//     saves.write([](SaveStore& store) { store.save(journey); }, context, [](std::exception_ptr failure) { … });

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "RoamCore/Engines/Save/SaveStore.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QThreadPool>

class QObject;

namespace roam::app {

class SaveWriter {
  public:
    SaveWriter();
    // Waits for every write asked for.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    SaveWriter& operator=(std::unique_ptr<SaveStore> store);
    explicit operator bool() const { return store_ != nullptr; }
    // The store on the main thread, once the writes in flight are done.
    SaveStore* operator->() const;
    SaveStore& operator*() const { return *operator->(); }

    // Runs `write` on the worker after the writes asked for before it, then `done` with what it threw
    // (none: it went through) on the thread of `context`, which outlives the writer.
    void write(std::function<void(SaveStore&)> write, QObject* context, std::function<void(std::exception_ptr)> done);
    // Blocks until no write is queued or running.
    void waitIdle() const;
    bool isIdle() const;

  private:
    std::unique_ptr<SaveStore> store_;
    mutable std::mutex lock_;
    mutable std::condition_variable idle_;
    int pending_ = 0;
    // Last: destroyed first, once its work is done.
    std::unique_ptr<QThreadPool> worker_;
};

}  // namespace roam::app
