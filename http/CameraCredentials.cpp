#include "CameraCredentials.h"

#include "CredentialsPrompt.h"
#include "Secrets.h"

#include <map>
#include <mutex>

namespace {

class CredentialsStore
{
public:
    std::mutex lock;
    // By MAC address.
    std::map<std::string, Credentials> cameras;

    void Erase(std::map<std::string, Credentials>::iterator at)
    {
        WipeCredentials(at->second);
        cameras.erase(at);
    }
};

CredentialsStore& Store()
{
    // Never destroyed: a request given up on may still be running on its worker at exit.
    static auto* store = new CredentialsStore;
    return *store;
}

// Copies in place, so that no moved-from buffer keeps a copy of the secret.
void CopyInto(Credentials& into, const Credentials& from)
{
    WipeCredentials(into);
    into.user.assign(from.user);
    into.password.assign(from.password);
}

} // namespace

bool FindCameraCredentials(const std::string& mac, Credentials& into)
{
    CredentialsStore& store = Store();
    const std::lock_guard guard(store.lock);
    const auto found = store.cameras.find(mac);
    if (found == store.cameras.end()) {
        return false;
    }
    CopyInto(into, found->second);
    return true;
}

void KeepCameraCredentials(const std::string& mac, const Credentials& credentials)
{
    if (mac.empty()) {
        return;
    }
    CredentialsStore& store = Store();
    const std::lock_guard guard(store.lock);
    CopyInto(store.cameras[mac], credentials);
}

void ForgetCameraCredentials(const std::string& mac)
{
    CredentialsStore& store = Store();
    const std::lock_guard guard(store.lock);
    if (const auto found = store.cameras.find(mac); found != store.cameras.end()) {
        store.Erase(found);
    }
}

void ForgetAllCameraCredentials()
{
    CredentialsStore& store = Store();
    const std::lock_guard guard(store.lock);
    while (!store.cameras.empty()) {
        store.Erase(store.cameras.begin());
    }
}
