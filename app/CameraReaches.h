#pragma once

#include "CameraAddresses.h"
#include "CameraRowsModel.h"
#include "Subnet.h"

#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

class QTimer;
class QWidget;

// The cameras this finder reaches through ombrin-reach: one outside its card's subnet through a
// temporary address with a host route, one that shares its address by a neighbour entry pinned
// to its MAC. What the helper adds stays while the camera's row shows it where it was reached,
// renewed every five minutes, and is taken away at Refresh, once the camera has moved, and when
// this object goes with the finder; should the finder be killed, the helper takes it away itself
// at the end of its 10 minutes. The helper runs on a worker thread of this object, one run after
// another.
class CameraReaches : public QObject
{
    Q_OBJECT

public:
    // Failures are shown in message boxes over `window`, whose child this object is.
    explicit CameraReaches(QWidget& window);
    // Takes away everything still added, and waits for it.
    ~CameraReaches() override;

    // Whether "Reach from this computer…" is offered for the camera: it is outside its card's
    // subnet, or shares its address on a known card, and is not reached or being reached.
    bool CanReach(const CameraAddresses& camera) const;
    // Why the helper could not reach a camera CanReach offers: it cannot be run (no pkexec and
    // no CAP_NET_ADMIN), or it would refuse the camera, its MAC or its card; nothing when it
    // could. Reads the computer's cards and routes.
    std::optional<QString> WhyNot(const CameraAddresses& camera) const;
    // Says what will be added, on which card and for how long, and that pkexec will ask for an
    // administrator password where it will, asks once, and then has it added; says why not
    // instead when WhyNot says so.
    void Reach(QWidget& owner, const CameraAddresses& camera);
    // The note that says how the camera is reached; nothing when it is not.
    std::optional<QString> NoteOf(const CameraMac& mac) const;

    // Takes away what reaches the row's camera once the row no longer shows it where it was
    // reached: at another address, or inside its card's subnet.
    void FollowRow(const CameraRow& row);
    // At Refresh: takes away everything, also what a run under way is adding.
    void RemoveAll();

signals:
    // The camera is reached (with the note for its row), or no longer or not after all (empty
    // note).
    void NoteChanged(const CameraMac& mac, const CameraNote& note);
    // Emitted from the worker thread; reaches TakeOutcomes on the GUI thread through Qt's queue.
    void OutcomesWaiting();

private:
    struct Request
    {
        std::string card;
        Ipv4Address ip{};
        Ipv4Address netmask{};
        CameraMac mac{};
        // By a neighbour entry alone: the camera is inside the card's subnet.
        bool pinned = false;
    };
    struct Reached
    {
        Request request;
        CameraNote note;
    };
    // What one helper run gave, for the GUI thread.
    struct Outcome
    {
        Request request;
        // Of an add: the Refreshes counted when it was asked for.
        std::optional<unsigned> addedFor;
        // The temporary address an add chose.
        std::string address;
        // Why the run failed; empty when it worked.
        std::string error;
        // A renewal that failed; what it left is taken away.
        bool renewalFailed = false;
    };

    // Runs `job` on the worker thread after the jobs queued before it.
    void Queue(std::function<void()> job);
    void WorkerLoop();
    // On the worker thread.
    void Add(const Request& request, unsigned generation);
    void Remove(const CameraMac& mac);
    void RemoveHeld();
    void RenewHeld();
    void Hand(Outcome outcome);
    // On the GUI thread.
    void TakeOutcomes();
    void OnAdded(const Outcome& outcome);
    void OnRenewFailed(const Outcome& outcome);
    void OnRemoveFailed(const Outcome& outcome);
    void Forget(const CameraMac& mac);

    QWidget& window;
    // GUI thread only: the cameras reached and those being reached.
    std::map<CameraMac, Reached> reached;
    std::set<CameraMac> pending;
    // Counts Refreshes: an add that ends after one is no longer wanted.
    unsigned generation = 0;
    QTimer* renewTimer = nullptr;

    // Worker thread only: what the helper has added and not yet taken away.
    std::map<CameraMac, Request> held;

    // Guards jobs and stopping, which the GUI thread writes and the worker reads, and outcomes,
    // which the worker writes and the GUI thread reads.
    std::mutex jobsLock;
    std::condition_variable jobsWaiting;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::deque<Outcome> outcomes;
    std::thread worker;
};
