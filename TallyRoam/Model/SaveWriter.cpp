#include "TallyRoam/Model/SaveWriter.hpp"

#include <QMetaObject>
#include <QObject>

namespace roam::app {

SaveWriter::SaveWriter() : worker_(std::make_unique<QThreadPool>()) {
    worker_->setMaxThreadCount(1);
    worker_->setExpiryTimeout(-1);  // one thread for the model's life: the writes keep their order
}

SaveWriter::~SaveWriter() {
    waitIdle();
    worker_->waitForDone();
}

SaveWriter& SaveWriter::operator=(std::unique_ptr<SaveStore> store) {
    waitIdle();
    store_ = std::move(store);
    return *this;
}

SaveStore* SaveWriter::operator->() const {
    waitIdle();
    return store_.get();
}

void SaveWriter::waitIdle() const {
    std::unique_lock guard(lock_);
    idle_.wait(guard, [this] { return pending_ == 0; });
}

bool SaveWriter::isIdle() const {
    std::lock_guard guard(lock_);
    return pending_ == 0;
}

void SaveWriter::write(std::function<void(SaveStore&)> write, QObject* context,
                       std::function<void(std::exception_ptr)> done) {
    {
        std::lock_guard guard(lock_);
        ++pending_;
    }
    // The pool runs one task at a time, in the order they were started.
    worker_->start([this, write = std::move(write), context, done = std::move(done)] {
        std::exception_ptr failure;
        try {
            write(*store_);
        } catch (...) {
            failure = std::current_exception();
        }
        // An event posted to an object that is gone is dropped.
        QMetaObject::invokeMethod(
            context, [done, failure] { done(failure); }, Qt::QueuedConnection);
        std::lock_guard guard(lock_);
        if (--pending_ == 0)
            idle_.notify_all();
    });
}

}  // namespace roam::app
