/*
 * Runs one reach command from the command line and returns its outcome as the process's exit
 * status. The arguments are parsed first, so help and usage errors are answered without any
 * privilege; the environment's overrides and the CAP_NET_ADMIN check follow, and only then is
 * anything handed to RunReachCommand. Every step before it can end the run with a message on
 * stderr and its own status. The request and the settings, which carry the lifetime, the records
 * folder and the asking user, are all that the command receives from here.
 */
#include "NetAdminCapability.h"
#include "ReachCommands.h"

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <syslog.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kUsage = R"(Usage: ombrin-reach add CARD CAMERA_IP NETMASK MAC
  or:  ombrin-reach pin CARD CAMERA_IP MAC
  or:  ombrin-reach renew CARD CAMERA_IP
  or:  ombrin-reach remove CARD CAMERA_IP
Lets this computer reach one camera on the network card CARD that it could not reach
otherwise. Needs CAP_NET_ADMIN: the finder and ombrin-config run it as root or through pkexec.

  add     for a camera whose address lies outside every subnet of this computer: adds a
          temporary address inside the camera's subnet (NETMASK) on CARD, as a /32, with a
          host route to CAMERA_IP alone from that address and a permanent neighbour entry
          CAMERA_IP -> MAC; prints the address. The address is the highest of the subnet
          that no host answers ARP probes for and that the computer reaches by no route. It
          is never the source of other traffic; running add again with the same arguments
          renews it, and with another MAC pins that camera instead.
  pin     for a camera inside a subnet of CARD that shares its address with others: adds
          only the permanent neighbour entry CAMERA_IP -> MAC.
  renew   gives what add or pin added for CAMERA_IP on CARD its full lifetime again and
          prints the address; adds nothing. When that no longer stands as it was added, it
          takes away what is left of it, leaves the rest alone and fails.
  remove  takes away what add or pin added for CAMERA_IP on CARD, as it added it, and
          nothing else: an address, route or entry that someone else put there stays.

What add and pin add lives 10 minutes: then a waiter that the helper leaves behind takes
away the neighbour entry, the host route, the address and the record, unless renew came.
CAMERA_IP (and the temporary address) must be a private (10/8, 172.16/12, 192.168/16),
shared (100.64/10), link-local (169.254/16), documentation or benchmark address that the
computer reaches by no route but the default one (for pin: by its card's subnet), and
none of its own addresses, its subnets' network or broadcast addresses or a route's
gateway; MAC must not be one of its cards'. CARD must have a carrier. One run at a time
works on a card. It changes nothing else: no subnet route, no other address, route or
neighbour entry. What it adds is recorded in /run/ombrin-reach/, which only root can
change, and each change goes to the system log with the user who asked.

Exit codes: 0 done, 1 the system refused a change (nothing of it is left), 2 bad usage,
3 bad card (missing, down, loopback or not Ethernet), 4 bad camera address, 5 bad netmask
(contiguous, /8 to /30), 6 bad MAC (unicast), 7 no free address, 8 not permitted,
9 a route or neighbour entry that ombrin-reach did not add is in the way, 10 nothing to
renew, 11 the card has no carrier, 12 not a private or test address, 13 reached by a
route already, 14 a route's gateway, 15 this computer's own address, 16 the network or
broadcast address of one of its subnets, 17 the MAC of one of its cards, 18 for pin:
in no subnet of the card, 19 another run for the card did not end in time.

For tests only: OMBRIN_REACH_LIFETIME=SECONDS (1 to 600) shortens that lifetime,
and OMBRIN_REACH_RECORDS=FOLDER keeps the records in FOLDER. pkexec clears both.
)";

// In seconds. The usage text and the error message in main spell out the same 600, so the three
// change together.
constexpr long kLongestLifetime = 600;

// The settings, with the tests' overrides from the environment.
bool ReadSettings(ReachSettings& settings)
{
    // An unset variable leaves the value that ReachSettings starts with.
    if (const char* records = std::getenv("OMBRIN_REACH_RECORDS")) {
        settings.records = records;
    }
    if (const char* lifetime = std::getenv("OMBRIN_REACH_LIFETIME")) {
        char* end = nullptr;
        const long seconds = std::strtol(lifetime, &end, 10);
        // The whole text must be a number: "60" passes, while "60s" stops at the "s" and is
        // refused. An empty text needs its own test, because strtol then leaves end on the
        // terminator as a full parse does. A number too large for long comes back as LONG_MAX and
        // fails the range test.
        if (*lifetime == '\0' || *end != '\0' || seconds < 1 || seconds > kLongestLifetime) {
            return false;
        }
        settings.lifetime = std::chrono::seconds(seconds);
    }
    return true;
}

// The user who asked: the one pkexec names, else the one who ran the helper.
std::string AskingUser()
{
    // Under pkexec the helper runs as root, so this alone would name root instead of the user who
    // asked.
    uid_t uid = getuid();
    if (const char* pkexecUid = std::getenv("PKEXEC_UID")) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(pkexecUid, &end, 10);
        // A value that is not wholly a number is ignored, and the ID from getuid stands.
        if (*pkexecUid != '\0' && *end == '\0') {
            uid = static_cast<uid_t>(value);
        }
    }
    // An ID without an account entry gives null; the text is then just "(uid 1000)", where a known
    // one reads "root (uid 0)".
    const passwd* user = getpwuid(uid);
    return (user != nullptr ? std::string(user->pw_name) + " " : std::string()) + "(uid " +
           std::to_string(uid) + ")";
}

// The enumerator's number is the status the caller sees, so the values of ReachExit must agree
// with the exit codes listed in kUsage.
int Exit(ReachExit exit)
{
    return static_cast<int>(exit);
}

} // namespace

int main(int argc, char** argv)
{
    ReachRefusal refusal;
    // The program's own name is skipped. The refusal is read only when no request comes back.
    const std::optional<ReachRequest> request =
        ParseReachRequest(std::vector<std::string>(argv + 1, argv + argc), refusal);
    if (!request) {
        std::fprintf(stderr, "ombrin-reach: %s\n", refusal.message.c_str());
        // Only a malformed command line gets the whole usage text; other refusals, such as a bad
        // address, stay one line.
        if (refusal.exit == ReachExit::Usage) {
            std::fprintf(stderr, "\n%s", kUsage);
        }
        return Exit(refusal.exit);
    }
    if (request->command == ReachRequest::Command::Help) {
        // Help that was asked for is a success and goes to stdout, unlike the usage text after an
        // error.
        std::fputs(kUsage, stdout);
        return Exit(ReachExit::Done);
    }
    ReachSettings settings;
    if (!ReadSettings(settings)) {
        std::fputs("ombrin-reach: OMBRIN_REACH_LIFETIME is not 1 to 600 seconds\n", stderr);
        return Exit(ReachExit::Usage);
    }
    if (!ProcessHoldsNetAdmin()) {
        std::fputs("ombrin-reach: needs CAP_NET_ADMIN; run it as root or through pkexec\n", stderr);
        return Exit(ReachExit::NotPermitted);
    }
    // Filled in before the command runs, because the settings are its only source for who asked.
    settings.user = AskingUser();
    // The C library may keep the pointer to this name instead of a copy, so it must outlive every
    // later syslog call, as a literal does. LOG_PID marks each line with its process, which tells
    // separate runs apart.
    openlog("ombrin-reach", LOG_PID, LOG_DAEMON);
    return Exit(RunReachCommand(*request, settings));
}
