#pragma once

// A stand-in for the desktop's keyring (the org.freedesktop.secrets service) on a test's private bus. It
// keeps its items in memory, and a test can lock it, silence it (it takes every call and never answers)
// or take its name off the bus and put it back. Its objects answer on a thread of their own, since the
// store's calls block the thread that makes them.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <memory>
#include <vector>

#include "tests/TallyRoam/PrivateBus.hpp"

namespace roam::app::testsupport {

class KeyringStandIn {
  public:
    struct Item {
        QMap<QString, QString> attributes;
        QByteArray value;
    };

    // On the bus, answering, unlocked and empty. The bus must be running.
    explicit KeyringStandIn(const PrivateBus& bus);
    ~KeyringStandIn();
    KeyringStandIn(const KeyringStandIn&) = delete;
    KeyringStandIn& operator=(const KeyringStandIn&) = delete;

    // Whether its objects and its name are on the bus.
    bool isReady() const;
    // Takes the service's name off the bus, or puts it back.
    void leave();
    void arrive();
    void setLocked(bool locked);
    void setSilent(bool silent);

    std::vector<Item> items() const;
    // The values of the items the application keeps under the name.
    std::vector<QByteArray> values(const QString& name) const;
    // An item the application kept there before (another start's, another version's).
    void put(const QString& name, const QByteArray& value);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace roam::app::testsupport
