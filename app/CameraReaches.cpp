/*
 * Makes cameras reachable by running helper calls on a worker thread, so that the window never
 * waits for them. Reach queues a job, the worker runs Add and hands back an outcome, and
 * TakeOutcomes turns it into a note or a message on the window's thread. That thread alone uses
 * `reached`, `pending` and `generation`; the worker alone uses `held`, the record of what is
 * really in place. Only `jobs`, `outcomes` and `stopping` are shared, under jobsLock.
 */
#include "CameraReaches.h"

#include "CameraReach.h"
#include "CameraText.h"
#include "MessageBox.h"
#include "NetAdminCapability.h"
#include "ReachTexts.h"

#include <QTimer>
#include <QWidget>
#include <chrono>

namespace {

// The helper gives what it adds a lifetime of 10 minutes; it is renewed at half of it, so that a
// slow helper run never lets it lapse.
constexpr std::chrono::minutes kRenewInterval{5};

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CameraReaches::CameraReaches(QWidget& window_) : QObject(&window_), window(window_)
{
    renewTimer = new QTimer(this);
    renewTimer->setObjectName(QStringLiteral("reachRenewTimer"));
    renewTimer->setInterval(kRenewInterval);
    // The timer fires on the window's thread but `held` belongs to the worker, so the renewal is
    // queued and not run here.
    connect(renewTimer, &QTimer::timeout, this, [this] { Queue([this] { RenewHeld(); }); });
    // A queued signal without arguments: the outcomes pass between the threads under jobsLock,
    // which ThreadSanitizer sees, and not inside Qt's event, which it cannot.
    connect(this, &CameraReaches::OutcomesWaiting, this, &CameraReaches::TakeOutcomes,
            Qt::QueuedConnection);
}

CameraReaches::~CameraReaches()
{
    if (!worker.joinable()) {
        return;
    }
    // The removal is queued before `stopping` is set, and the worker leaves its loop only once the
    // queue is empty, so it runs last. The join must end before the members are destroyed, because
    // the worker uses them.
    Queue([this] { RemoveHeld(); });
    {
        const std::lock_guard lock(jobsLock);
        stopping = true;
    }
    jobsWaiting.notify_one();
    worker.join();
}

bool CameraReaches::CanReach(const CameraAddresses& camera) const
{
    // A camera in `pending` has a request under way; refusing it here prevents a second one for
    // the same MAC address.
    if (camera.interfaceName.empty() || reached.contains(camera.mac) ||
        pending.contains(camera.mac)) {
        return false;
    }
    return camera.otherSubnet || camera.sharesAddress;
}

std::optional<QString> CameraReaches::WhyNot(const CameraAddresses& camera) const
{
    // The netmask is passed only for a camera on another subnet; one that merely shares its
    // address is pinned, which uses no netmask.
    const std::optional<std::string> why = WhyNotReachable(
        camera.interfaceName, camera.ip,
        camera.otherSubnet ? std::optional(camera.netmask) : std::nullopt, camera.mac);
    if (!why) {
        return std::nullopt;
    }
    return Latin1(*why);
}

void CameraReaches::Reach(QWidget& owner, const CameraAddresses& camera)
{
    if (!CanReach(camera)) {
        return;
    }
    const std::string ip = DottedText(camera.ip);
    if (const std::optional<QString> whyNot = WhyNot(camera)) {
        MessageBox::Show(
            &owner, MessageBox::Warning,
            Utf8(CannotReachText(ip, camera.interfaceName, whyNot->toLatin1().toStdString())));
        return;
    }
    const Request request{camera.interfaceName, camera.ip, camera.netmask, camera.mac,
                          !camera.otherSubnet};
    // Without the capability the helper runs through pkexec, which asks for the password.
    const QString question =
        Utf8(ReachQuestion(request.pinned, ip, camera.macText, camera.interfaceName,
                           SubnetText(camera.ip, camera.netmask), !ProcessHoldsNetAdmin()));
    if (MessageBox::Ask(&owner, question, QString::fromUtf8(kReachTitle)) != MessageBox::Ok) {
        return;
    }
    pending.insert(camera.mac);
    // The request carries the generation of this moment. If it is 3 and RemoveAll raises it to 4
    // before the outcome arrives, OnAdded sees 3 and drops the outcome.
    Queue([this, request, current = generation] { Add(request, current); });
}

std::optional<QString> CameraReaches::NoteOf(const CameraMac& mac) const
{
    const auto found = reached.find(mac);
    if (found == reached.end()) {
        return std::nullopt;
    }
    return found->second.note.full;
}

void CameraReaches::FollowRow(const CameraRow& row)
{
    const auto found = reached.find(row.mac);
    if (found == reached.end()) {
        return;
    }
    const Request& request = found->second.request;
    // A changed address ends either kind of reach. A camera that is back inside the subnet ends
    // only an added address, since a pinned one was never outside it.
    if (row.ip != request.ip || (!request.pinned && !row.outsideSubnet)) {
        const CameraMac mac = row.mac;
        // `request` refers into `reached`, so it must not be used after Forget has erased the
        // entry.
        Forget(mac);
        Queue([this, mac] { Remove(mac); });
    }
}

void CameraReaches::RemoveAll()
{
    ++generation;
    pending.clear();
    // The map is emptied before the signals go out, so a slot that calls NoteOf already finds no
    // note.
    const std::map<CameraMac, Reached> was = std::exchange(reached, {});
    for (const auto& entry : was) {
        emit NoteChanged(entry.first, {});
    }
    renewTimer->stop();
    // Without a worker no job has ever run and nothing is held, so no thread is started just to
    // remove nothing.
    if (worker.joinable()) {
        Queue([this] { RemoveHeld(); });
    }
}

void CameraReaches::Queue(std::function<void()> job)
{
    {
        const std::lock_guard lock(jobsLock);
        jobs.push_back(std::move(job));
    }
    // The thread starts with the first job. A notification sent before it waits is not lost,
    // because the wait checks the queue first.
    if (!worker.joinable()) {
        worker = std::thread(&CameraReaches::WorkerLoop, this);
    }
    jobsWaiting.notify_one();
}

void CameraReaches::WorkerLoop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(jobsLock);
            jobsWaiting.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Every job queued before the end still runs: the last one takes everything away.
            if (jobs.empty()) {
                return;
            }
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // Runs without the lock: jobs take jobsLock themselves in Hand, and the window's thread
        // must be able to queue more during a slow helper call.
        job();
    }
}

void CameraReaches::Add(const Request& request, unsigned current)
{
    const ReachOutcome outcome =
        request.pinned ? PinCameraReach(request.card, request.ip, request.mac)
                       : AddCameraReach(request.card, request.ip, request.netmask, request.mac);
    // A helper that fails takes away what it added itself.
    if (outcome.done) {
        held[request.mac] = request;
    }
    // An empty error stands for success in OnAdded, so it is cleared when the helper is done.
    Hand({request, current, outcome.address, outcome.done ? std::string() : outcome.error});
}

void CameraReaches::Remove(const CameraMac& mac)
{
    const auto found = held.find(mac);
    if (found == held.end()) {
        return;
    }
    // Copied because erasing destroys the original. `mac` may refer to the erased key, as it does
    // when RemoveHeld calls, so it is not used after the erase either.
    const Request request = found->second;
    held.erase(found);
    const ReachOutcome outcome = RemoveCameraReach(request.card, request.ip);
    if (!outcome.done) {
        Hand({request, std::nullopt, {}, outcome.error});
    }
}

void CameraReaches::Hand(Outcome outcome)
{
    {
        const std::lock_guard lock(jobsLock);
        outcomes.push_back(std::move(outcome));
    }
    emit OutcomesWaiting();
}

void CameraReaches::RemoveHeld()
{
    // Ends even when the helper fails, since Remove erases the entry before calling it.
    while (!held.empty()) {
        Remove(held.begin()->first);
    }
}

void CameraReaches::RenewHeld()
{
    // Collected first because Remove erases from `held`, which would invalidate the iterator of
    // the loop over it.
    std::vector<CameraMac> lapsed;
    for (const auto& [mac, request] : held) {
        const ReachOutcome outcome = RenewCameraReach(request.card, request.ip);
        if (!outcome.done) {
            lapsed.push_back(mac);
            Hand({request, std::nullopt, {}, outcome.error, true});
        }
    }
    // A camera whose address could not be renewed is no longer reached: what is left of it goes.
    for (const CameraMac& mac : lapsed) {
        Remove(mac);
    }
}

void CameraReaches::TakeOutcomes()
{
    std::deque<Outcome> taken;
    {
        const std::lock_guard lock(jobsLock);
        // Swapping keeps the lock short, so the worker is not blocked while a message box is open.
        // One call may take several outcomes; the signals left over then find the queue empty.
        taken.swap(outcomes);
    }
    for (const Outcome& outcome : taken) {
        if (outcome.addedFor) {
            OnAdded(outcome);
        } else if (outcome.renewalFailed) {
            OnRenewFailed(outcome);
        } else {
            OnRemoveFailed(outcome);
        }
    }
}

void CameraReaches::OnAdded(const Outcome& outcome)
{
    const Request& request = outcome.request;
    if (*outcome.addedFor != generation) {
        // Refresh came first; its removal has taken this away too.
        return;
    }
    pending.erase(request.mac);
    if (!outcome.error.empty()) {
        emit NoteChanged(request.mac, {});
        MessageBox::Show(
            &window, MessageBox::Warning,
            Utf8(ReachFailedText(DottedText(request.ip), request.card, outcome.error)));
        return;
    }
    const ReachNoteText text = ReachedNote(request.pinned, outcome.address, request.card);
    const CameraNote note{Utf8(text.brief), Utf8(text.full)};
    reached[request.mac] = Reached{request, note};
    // Started by the first reached camera only, so that later ones do not push back the renewal
    // already due; Forget stops it after the last one.
    if (!renewTimer->isActive()) {
        renewTimer->start();
    }
    emit NoteChanged(request.mac, note);
}

void CameraReaches::OnRenewFailed(const Outcome& outcome)
{
    const Request& request = outcome.request;
    // A Refresh, or the camera's move, has let it go already.
    if (!reached.contains(request.mac)) {
        return;
    }
    // The note goes before the message box opens, so the table does not claim a reach that has
    // lapsed while the user reads.
    Forget(request.mac);
    MessageBox::Show(
        &window, MessageBox::Warning,
        Utf8(RenewFailedText(request.pinned, DottedText(request.ip), request.card, outcome.error)));
}

void CameraReaches::OnRemoveFailed(const Outcome& outcome)
{
    const Request& request = outcome.request;
    MessageBox::Show(&window, MessageBox::Warning,
                     Utf8(RemoveFailedText(request.pinned, DottedText(request.ip), request.card,
                                           outcome.error)));
}

void CameraReaches::Forget(const CameraMac& mac)
{
    if (reached.erase(mac) == 0) {
        return;
    }
    emit NoteChanged(mac, {});
    if (reached.empty()) {
        renewTimer->stop();
    }
}
