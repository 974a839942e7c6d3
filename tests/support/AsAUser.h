#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, the test process looks to the finder's reach as a user's does: CAP_NET_ADMIN
// is out of the calling thread's effective set (ProcessHoldsNetAdmin reads the main thread's),
// so the helper is run through the pkexec found on PATH, which is `path`. Construct it on the
// main thread; both come back at the end.
class AsAUser
{
public:
    explicit AsAUser(const QByteArray& path) : savedPath(qgetenv("PATH"))
    {
        syscall(SYS_capget, &header, saved);
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        lowered[CAP_NET_ADMIN / 32].effective &= ~(1u << (CAP_NET_ADMIN % 32));
        syscall(SYS_capset, &header, lowered);
        qputenv("PATH", path);
    }
    ~AsAUser()
    {
        syscall(SYS_capset, &header, saved);
        qputenv("PATH", savedPath);
    }
    AsAUser(const AsAUser&) = delete;
    AsAUser& operator=(const AsAUser&) = delete;

private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
    QByteArray savedPath;
};
