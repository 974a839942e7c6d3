/*
 * Turns a record of what was added for one camera into text and back, and keeps these texts as
 * files in a folder that only its owner can write. Prepare comes first, since the other methods
 * open files in the folder without checking it again. Store and Load go through RecordText and
 * ParseRecord, so what is written is what is accepted on reading. The folder object holds nothing
 * but its path: runs share state through the files, and LockCard and UnlockCard bracket the work
 * on one card.
 */
#include "ReachRecord.h"

#include "CameraText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A record holds two short lines; anything longer is not one.
constexpr std::size_t kMaxRecordSize = 256;

// Reads errno, so it has to run before any other system call can change it.
std::string SystemError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

} // namespace

std::string RecordText(const ReachRecord& record)
{
    std::string text;
    if (record.address) {
        text += "address " + DottedText(*record.address) + "\n";
    }
    return text + "neighbour " + MacText(record.neighbour) + "\nexpires " +
           std::to_string(record.expires) + "\n";
}

// Takes the lines in one order only: an optional address, the neighbour, then the end time. A
// repeated, misplaced or unknown line makes the whole text invalid.
std::optional<ReachRecord> ParseRecord(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    ReachRecord record;
    bool neighbour = false;
    bool expires = false;
    while (std::getline(lines, line)) {
        if (line.rfind("address ", 0) == 0 && !record.address && !neighbour) {
            record.address = ParseDottedAddress(line.substr(8));
            if (!record.address) {
                return std::nullopt;
            }
        } else if (line.rfind("neighbour ", 0) == 0 && !neighbour) {
            const std::optional<MacAddress> mac = ParseMac(line.substr(10));
            if (!mac) {
                return std::nullopt;
            }
            record.neighbour = *mac;
            neighbour = true;
        } else if (line.rfind("expires ", 0) == 0 && neighbour && !expires) {
            const std::string digits = line.substr(8);
            // Eighteen digits at most stay below the largest long long, about 9.2e18, so stoll
            // cannot throw for overflow.
            if (digits.empty() || digits.size() > 18 ||
                digits.find_first_not_of("0123456789") != std::string::npos) {
                return std::nullopt;
            }
            record.expires = std::stoll(digits);
            expires = true;
        } else {
            return std::nullopt;
        }
    }
    // An end time is accepted only after a neighbour, so this one flag proves that both were
    // there. Writing the record out again catches what the line checks let through: "expires 0600"
    // parses as 600, is written as "expires 600" and is refused, as is a last line without its
    // newline.
    if (!expires || RecordText(record) != text) {
        return std::nullopt;
    }
    return record;
}

RecordFolder::RecordFolder(std::string folder) : path(std::move(folder)) {}

bool RecordFolder::Prepare(std::string& error) const
{
    // A folder left by an earlier run is fine, but its owner and mode are then unknown, so the
    // checks below run in both cases. Only the last part of the path is made.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = SystemError("cannot make", path);
        return false;
    }
    struct stat status
    {};
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test. Mode 0755 passes; 0775 does not, because its group could swap the records.
    if (lstat(path.c_str(), &status) != 0) {
        error = SystemError("cannot read", path);
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        error = path + " is not a folder that only its owner can change";
        return false;
    }
    return true;
}

std::string RecordFolder::FileName(const std::string& card, const Ipv4Address& camera) const
{
    return path + "/" + card + "@" + DottedText(camera);
}

std::optional<ReachRecord> RecordFolder::Load(const std::string& card, const Ipv4Address& camera,
                                              std::string& error) const
{
    const std::string file = FileName(card, camera);
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // A missing file leaves `error` as it was, so a caller can tell "no record" from
        // "unreadable" only if it passes an empty `error`.
        if (errno != ENOENT) {
            error = SystemError("cannot read", file);
        }
        return std::nullopt;
    }
    char buffer[kMaxRecordSize + 1];
    // The buffer has one byte more than a record may have: a read of 257 bytes shows that the file
    // is too long, without reading the rest.
    const ssize_t size = read(fd, buffer, sizeof buffer);
    close(fd);
    std::optional<ReachRecord> record;
    if (size >= 0 && static_cast<std::size_t>(size) <= kMaxRecordSize) {
        record = ParseRecord(std::string(buffer, static_cast<std::size_t>(size)));
    }
    if (!record) {
        error = file + " is not a record of this helper";
    }
    return record;
}

bool RecordFolder::Store(const std::string& card, const Ipv4Address& camera,
                         const ReachRecord& record, std::string& error) const
{
    const std::string file = FileName(card, camera);
    // The name is fixed, so two stores for the same card and camera at once would write into the
    // same file; the card's lock keeps them apart.
    const std::string partial = file + ".new";
    const std::string text = RecordText(record);
    const int fd =
        open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = SystemError("cannot write", partial);
        return false;
    }
    // The bytes reach the disk before the rename gives them the record's name, so that name does
    // not come to stand for an empty or partial file.
    const bool written =
        write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    // close and unlink may change errno, so the cause of a failed write is kept for the message.
    const int writeErrno = errno;
    close(fd);
    if (!written || std::rename(partial.c_str(), file.c_str()) != 0) {
        errno = written ? errno : writeErrno;
        error = SystemError("cannot write", file);
        unlink(partial.c_str());
        return false;
    }
    return true;
}

int RecordFolder::LockCard(const std::string& card, std::chrono::seconds patience, bool& busy,
                           std::string& error) const
{
    const std::string file = LockName(card);
    busy = false;
    constexpr std::chrono::milliseconds kStep{50};
    // `waited` lives outside the retries, so patience covers all of them together. It adds up the
    // sleeps of 50 ms: a patience of 1 s allows 20 of them, and one of 0 means a single try.
    for (auto waited = std::chrono::milliseconds{0};;) {
        const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            error = SystemError("cannot open", file);
            return -1;
        }
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK || waited >= patience) {
                busy = errno == EWOULDBLOCK;
                error = busy ? "another run of ombrin-reach for " + card + " did not end in time"
                             : SystemError("cannot lock", file);
                close(fd);
                return -1;
            }
            usleep(static_cast<useconds_t>(std::chrono::microseconds(kStep).count()));
            waited += kStep;
        }
        // The run before may have removed the file as it let go: then the lock is on a file
        // that no other run finds, and the next one is taken.
        struct stat held
        {};
        struct stat named
        {};
        if (fstat(fd, &held) == 0 && stat(file.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            return fd;
        }
        close(fd);
    }
}

void RecordFolder::UnlockCard(const std::string& card, int lock) const
{
    // The file goes while the lock is still held. The other way round, a second run could lock the
    // file just before it is unlinked, and a third would create and lock a new one, so both would
    // hold the card.
    unlink(LockName(card).c_str());
    close(lock);
}

std::string RecordFolder::LockName(const std::string& card) const
{
    return path + "/" + card + ".lock";
}

bool RecordFolder::Erase(const std::string& card, const Ipv4Address& camera,
                         std::string& error) const
{
    const std::string file = FileName(card, camera);
    // A record that is gone already counts as erased, so a removal can be repeated.
    if (unlink(file.c_str()) != 0 && errno != ENOENT) {
        error = SystemError("cannot remove", file);
        return false;
    }
    return true;
}
