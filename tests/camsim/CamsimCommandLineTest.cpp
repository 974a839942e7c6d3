/*
 * Checks the simulator's command line in two ways. The parameterised test starts the real program
 * as a child process through RunCamsim, captures both output streams over pipes, and compares exit
 * status and text with a table of rows. The other test stays in this process: it reads the usage
 * text line by line and feeds each listed option to the parser, so help and parser cannot drift
 * apart unnoticed.
 */
#include "CamsimOptions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The -1 also stands for a failed pipe or spawn and for death by a signal. It cannot be mistaken
// for a real exit status, which is 0 to 255.
struct Finished
{
    int exitStatus = -1; // -1: it did not exit by itself in time
    std::string out;
    std::string err;
};

// Runs ombrin-camsim with `args` to its end, collecting both output streams. None of these
// command lines gets as far as opening a socket.
Finished RunCamsim(const std::vector<std::string>& args)
{
    Finished finished;
    int out[2];
    int err[2];
    // Close-on-exec keeps the original pipe ends out of the child. The copies that dup2 makes on
    // standard output and error lack the flag, so they survive the exec.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        return finished;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> argv{CAMSIM_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers refer into the strings of argv, so argv must not change until the spawn is
    // done. The list has to end with a null pointer.
    std::vector<char*> pointers;
    for (std::string& arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    pid_t pid = -1;
    const bool spawned =
        posix_spawn(&pid, CAMSIM_PATH, &actions, nullptr, pointers.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or the reads below would never see end of file.
    close(out[1]);
    close(err[1]);

    pollfd streams[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[] = {&finished.out, &finished.err};
    int open = spawned ? 2 : 0;
    // The ten seconds apply to each wait, not to the whole run: any output starts them afresh. A
    // timeout or poll error leaves open above zero.
    while (open > 0 && poll(streams, 2, 10000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (streams[i].revents == 0) {
                continue;
            }
            char block[4096];
            const ssize_t size = read(streams[i].fd, block, sizeof block);
            if (size > 0) {
                texts[i]->append(block, static_cast<std::size_t>(size));
            } else {
                // poll skips an entry with a negative descriptor and sets its revents to 0, so an
                // ended stream is counted down only once.
                streams[i].fd = -1;
                --open;
            }
        }
    }
    close(out[0]);
    close(err[0]);
    if (!spawned) {
        return finished;
    }
    // Both streams end when it exits; one still open means it hangs.
    if (open > 0) {
        // Killing comes before waitpid, which would otherwise block on a hung child.
        kill(pid, SIGKILL);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && open == 0 && WIFEXITED(status)) {
        finished.exitStatus = WEXITSTATUS(status);
    }
    return finished;
}

struct CommandLineCase
{
    const char* name;
    std::vector<std::string> args;
    int exitStatus;
    std::string outStart; // what standard output begins with
    std::string errStart; // what standard error begins with
};

// Test names carry the row name; the bytes of the row say nothing.
void PrintTo(const CommandLineCase& row, std::ostream* out)
{
    *out << row.name;
}

const std::string kUsage = "Usage: ombrin-camsim [OPTION]...";

class CamsimCommandLine : public testing::TestWithParam<CommandLineCase>
{};

TEST_P(CamsimCommandLine, answersWithItsExitStatusAndText)
{
    const Finished finished = RunCamsim(GetParam().args);
    EXPECT_EQ(finished.exitStatus, GetParam().exitStatus);
    EXPECT_TRUE(finished.out.starts_with(GetParam().outStart)) << finished.out;
    EXPECT_TRUE(finished.err.starts_with(GetParam().errStart)) << finished.err;
    // An empty expected start matches any text, so the stream that should be silent is compared
    // exactly here. The usage must come after a blank line: the newline ending the error, then one
    // more.
    if (GetParam().exitStatus == 2) {
        EXPECT_EQ(finished.out, "");
        EXPECT_NE(finished.err.find("\n\n" + kUsage), std::string::npos)
            << "the usage follows the error";
    } else {
        EXPECT_EQ(finished.err, "");
    }
}

// Row names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, CamsimCommandLine,
    testing::Values(
        CommandLineCase{"help", {"--help"}, 0, kUsage, ""},
        CommandLineCase{"helpNeedsNoCamera", {"--port", "4000", "--help"}, 0, kUsage, ""},
        CommandLineCase{"version", {"--version"}, 0, "ombrin-camsim " CAMSIM_VERSION "\n", ""},
        CommandLineCase{"unknownOption",
                        {"--camera", "00:11:22:33:44:55,127.0.0.1", "--spread", "10"},
                        2,
                        "",
                        "ombrin-camsim: unknown option --spread\n"},
        CommandLineCase{"strayArgument",
                        {"--camera", "00:11:22:33:44:55,127.0.0.1", "cameras"},
                        2,
                        "",
                        "ombrin-camsim: unexpected argument cameras\n"},
        CommandLineCase{
            "missingValue", {"--camera"}, 2, "", "ombrin-camsim: --camera needs a value\n"},
        CommandLineCase{
            "badValue", {"--count", "0"}, 2, "", "ombrin-camsim: bad value for --count: 0\n"},
        CommandLineCase{
            "noCamera", {}, 2, "", "ombrin-camsim: no cameras: give --camera or --count\n"},
        CommandLineCase{"announcePeriodZero",
                        {"--count", "1", "--announce-every", "0"},
                        2,
                        "",
                        "ombrin-camsim: bad value for --announce-every: 0\n"},
        CommandLineCase{"probeDelayOverTenMinutes",
                        {"--count", "1", "--probe-delay", "600001"},
                        2,
                        "",
                        "ombrin-camsim: bad value for --probe-delay: 600001\n"}),
    [](const testing::TestParamInfo<CommandLineCase>& row) { return row.param.name; });

// Every option that --help lists is one the simulator takes, with a value exactly when the list
// names one, so that a manual page made from --help describes the program.
TEST(CamsimUsageText, listsOptionsTheSimulatorTakes)
{
    std::istringstream usage(CamsimUsage());
    int listed = 0;
    for (std::string line; std::getline(usage, line);) {
        if (!line.starts_with("  --")) {
            continue;
        }
        // For "  --count N  text" the space is found at 9, giving "--count" and after = 9;
        // character 10 is 'N', so a value is taken. For "  --help  text" after is 8 and character
        // 9 is a space, so none is.
        const std::string option = line.substr(2, line.find(' ', 2) - 2);
        // The value's name follows the option after one space; a description after two.
        const std::size_t after = 2 + option.size();
        const bool takesValue = line.size() > after + 1 && line[after + 1] != ' ';
        std::vector<std::string> args{option};
        if (takesValue) {
            args.push_back("x");
        }
        CamsimOptions options;
        // "x" may well be a bad value for the option. That error is acceptable here; only an
        // unknown option or a missing value fails the test.
        const std::string error = ParseCamsimOptions(args, options);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << line;
        EXPECT_EQ(error.find("needs a value"), std::string::npos) << line;
        ++listed;
    }
    // Without this, a usage text with no matching lines would pass unchecked.
    EXPECT_GT(listed, 0);
}

} // namespace
