/*
 * Checks how ombrin-finder, ombrin-discover and ombrin-config answer help, version and faulty
 * command lines. The data function fills a table, and Qt Test calls the test function once for
 * each row of it. The expected outputs are regular expressions, put together from the usage
 * patterns at the top and from escaped literal text. The test function builds an environment for
 * the child, runs the program to its end, then compares the exit status before the two streams.
 * The wording of the messages and the order of the options in the usage texts are therefore fixed
 * here, and a change to them in a program needs the same change in this table.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The finder's and ombrin-discover's command lines as a user meets them: every row runs the
// program as a child process and compares its exit status and both output streams.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the test by name, the test's name plus _data, so the two must
    // be renamed together.
    void answersItsCommandLine_data();
    void answersItsCommandLine();
};

namespace {

// The build has to define these macros as quoted string literals, since QStringLiteral takes
// nothing else.
const QString finder = QStringLiteral(FINDER_PATH);
const QString discover = QStringLiteral(DISCOVER_PATH);
const QString config = QStringLiteral(CONFIG_PATH);
const QString version = QStringLiteral(QUARN_VERSION);

// Whole-output patterns.
const QString nothing = QStringLiteral("");
// The path before the program's name may vary, and so may the width of the gap before a
// description. As the dot also matches line breaks, the .* before Options covers any number of
// lines. The --version line has to be the last one.
const QString finderUsage = QStringLiteral("Usage: \\S*ombrin-finder \\[options\\]\n.*\nOptions:\n"
                                           "  -h, --help +Show this help and exit\\.\n"
                                           "  -v, --version +Show the version and exit\\.\n");
// Here no path may stand before the program's name. The options must appear in this order, but
// their descriptions are free, and as .* crosses line breaks, a further line between two options
// would still match.
const QString discoverUsage =
    QStringLiteral("Usage: ombrin-discover \\[--timeout SECONDS\\] \\[--json \\| --csv\\]\n.*\n"
                   "Options:\n  --timeout SECONDS .*\n  --json .*\n  --csv .*\n  --help .*\n"
                   "  --version .*\n");

// The text after "Exit status:" is left open to the end of the output, so the codes explained
// there can change without touching this pattern.
const QString configUsage = QStringLiteral(
    "Usage: ombrin-config apply FILE\\.csv \\[--user NAME\\] \\[--password-file FILE\\] "
    "\\[--jobs N\\]\n.*\nOptions:\n  --user NAME .*\n  --password-file FILE .*\n"
    "  --jobs N .*\n  --timeout SECONDS .*\n  --reach .*\n  --dry-run .*\n  --json .*\n"
    "  --help .*\n  --version .*\nExit status: .*");

QString Exactly(const QString& text)
{
    return QRegularExpression::escape(text);
}

// Pattern for a refused command line: the program's name, a colon and the message, then a blank
// line and the usage. Only the first part is escaped here; usage must already be a pattern, and
// escaping it would make its .* literal. For "apply needs a FILE.csv" the match begins
// "ombrin-config: apply needs a FILE.csv", an empty line, "Usage: ombrin-config".
QString Error(const QString& program, const QString& message, const QString& usage)
{
    return Exactly(program + QStringLiteral(": ") + message + QStringLiteral("\n\n")) + usage;
}

} // namespace

// The columns must be declared before the first row, and a row has to stream its values in the
// order and with the types of the columns.
void CommandLineTest::answersItsCommandLine_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // Qt's platform for the finder; empty leaves it without any display.
    QTest::addColumn<QString>("platform");
    // In this table 0 goes with help and version, and 2 with whatever is refused.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("standardOutput");
    QTest::addColumn<QString>("standardError");

    const QString finderVersion = Exactly(QStringLiteral("ombrin-finder %1\n").arg(version));
    const QString offscreen = QStringLiteral("offscreen");

    // A null platform leaves the child without the three display variables that the test removes,
    // so the row passes only if the help is printed before a window system is needed.
    QTest::newRow("finder --help needs no display")
        << finder << QStringList{QStringLiteral("--help")} << QString() << 0 << finderUsage
        << nothing;
    QTest::newRow("finder -h") << finder << QStringList{QStringLiteral("-h")} << QString() << 0
                               << finderUsage << nothing;
    QTest::newRow("finder --version needs no display")
        << finder << QStringList{QStringLiteral("--version")} << QString() << 0 << finderVersion
        << nothing;
    // The version option is third here, behind an option and its value that belong to Qt, so
    // looking at the first argument alone would not pass.
    QTest::newRow("finder -v after Qt's -platform")
        << finder << QStringList{QStringLiteral("-platform"), offscreen, QStringLiteral("-v")}
        << QString() << 0 << finderVersion << nothing;
    QTest::newRow("finder unknown option")
        << finder << QStringList{QStringLiteral("--no-such-option")} << offscreen << 2 << nothing
        << Error(QStringLiteral("ombrin-finder"),
                 QStringLiteral("Unknown option 'no-such-option'."), finderUsage);
    // The word after a single dash is reported whole, as 'nosuch', not as the separate letters n,
    // o, s, u, c and h.
    QTest::newRow("finder unknown single-dash option")
        << finder << QStringList{QStringLiteral("-nosuch")} << offscreen << 2 << nothing
        << Error(QStringLiteral("ombrin-finder"), QStringLiteral("Unknown option 'nosuch'."),
                 finderUsage);
    // Without a display the window system is reached only through -platform, which Qt takes;
    // what is left is the finder's to refuse.
    QTest::newRow("finder unknown option after Qt's -platform")
        << finder
        << QStringList{QStringLiteral("-platform"), offscreen, QStringLiteral("--no-such-option")}
        << QString() << 2 << nothing
        << Error(QStringLiteral("ombrin-finder"),
                 QStringLiteral("Unknown option 'no-such-option'."), finderUsage);
    // The finder takes options only, so a bare address is refused too.
    QTest::newRow("finder argument")
        << finder << QStringList{QStringLiteral("192.0.2.10")} << offscreen << 2 << nothing
        << Error(QStringLiteral("ombrin-finder"),
                 QStringLiteral("Unexpected argument '192.0.2.10'."), finderUsage);

    QTest::newRow("discover --help") << discover << QStringList{QStringLiteral("--help")}
                                     << QString() << 0 << discoverUsage << nothing;
    QTest::newRow("discover --version")
        << discover << QStringList{QStringLiteral("--version")} << QString() << 0
        << Exactly(QStringLiteral("ombrin-discover %1\n").arg(version)) << nothing;
    // Unlike the finder's, this message keeps the leading dashes and has neither quotes nor a full
    // stop.
    QTest::newRow("discover unknown option")
        << discover << QStringList{QStringLiteral("--no-such-option")} << QString() << 2 << nothing
        << Error(QStringLiteral("ombrin-discover"),
                 QStringLiteral("unknown argument --no-such-option"), discoverUsage);
    // The option is the last argument, so there is nothing left to take as its value. A value that
    // is present but unusable has its own row at the end of the table.
    QTest::newRow("discover --timeout without a value")
        << discover << QStringList{QStringLiteral("--timeout")} << QString() << 2 << nothing
        << Error(QStringLiteral("ombrin-discover"), QStringLiteral("--timeout needs a value"),
                 discoverUsage);
    QTest::newRow("discover --json with --csv")
        << discover << QStringList{QStringLiteral("--json"), QStringLiteral("--csv")} << QString()
        << 2 << nothing
        << Error(QStringLiteral("ombrin-discover"),
                 QStringLiteral("--json and --csv exclude each other"), discoverUsage);
    QTest::newRow("config --help") << config << QStringList{QStringLiteral("--help")} << QString()
                                   << 0 << configUsage << nothing;
    QTest::newRow("config --version")
        << config << QStringList{QStringLiteral("--version")} << QString() << 0
        << Exactly(QStringLiteral("ombrin-config %1\n").arg(version)) << nothing;
    QTest::newRow("config without a command")
        << config << QStringList{} << QString() << 2 << nothing
        << Error(QStringLiteral("ombrin-config"), QStringLiteral("no command: give apply FILE.csv"),
                 configUsage);
    QTest::newRow("config apply without a file")
        << config << QStringList{QStringLiteral("apply")} << QString() << 2 << nothing
        << Error(QStringLiteral("ombrin-config"), QStringLiteral("apply needs a FILE.csv"),
                 configUsage);
    // --password is the beginning of --password-file, yet it must not be taken as a short form of
    // it. The test creates no site.csv, so the options have to be judged before the file is
    // opened.
    QTest::newRow("config unknown option")
        << config
        << QStringList{QStringLiteral("apply"), QStringLiteral("site.csv"),
                       QStringLiteral("--password")}
        << QString() << 2 << nothing
        << Error(QStringLiteral("ombrin-config"), QStringLiteral("unknown option --password"),
                 configUsage);
    // Zero is a number but no usable count of jobs, so it gets the message for a bad value.
    QTest::newRow("config --jobs 0")
        << config
        << QStringList{QStringLiteral("apply"), QStringLiteral("site.csv"),
                       QStringLiteral("--jobs"), QStringLiteral("0")}
        << QString() << 2 << nothing
        << Error(QStringLiteral("ombrin-config"), QStringLiteral("bad value for --jobs: 0"),
                 configUsage);
    QTest::newRow("config --password-file without --user")
        << config
        << QStringList{QStringLiteral("apply"), QStringLiteral("site.csv"),
                       QStringLiteral("--password-file"), QStringLiteral("pw")}
        << QString() << 2 << nothing
        << Error(QStringLiteral("ombrin-config"), QStringLiteral("--password-file needs --user"),
                 configUsage);
    // The command line itself is well formed here, so the message stands alone without the usage,
    // although the exit status is still 2.
    QTest::newRow("config file that cannot be read")
        << config << QStringList{QStringLiteral("apply"), QStringLiteral("/nonexistent/site.csv")}
        << QString() << 2 << nothing
        << Exactly(QStringLiteral("ombrin-config: cannot read /nonexistent/site.csv\n"));
    QTest::newRow("discover --timeout with a bad value")
        << discover << QStringList{QStringLiteral("--timeout"), QStringLiteral("soon")} << QString()
        << 2 << nothing
        << Error(QStringLiteral("ombrin-discover"), QStringLiteral("bad value for --timeout: soon"),
                 discoverUsage);
}

void CommandLineTest::answersItsCommandLine()
{
    // The name and type of a fetched variable must match its addColumn call, or Qt Test stops the
    // run.
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(int, exitCode);
    QFETCH(QString, standardOutput);
    QFETCH(QString, standardError);

    // Qt warns on standard error when the runtime folder is missing; a user's session has one.
    const QTemporaryDir runtimeDir;
    // A failed check returns at once, so no child starts without its folder. The folder is
    // declared before the process and so outlives it.
    QVERIFY(runtimeDir.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inherited from a desktop session, these would let a row that should need no display open a
    // real one and pass.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    // Has to follow the removal above, which would otherwise drop the row's own platform again.
    if (!platform.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Also false when the program could not be started at all; errorString tells that from a run
    // longer than 30 seconds.
    QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));

    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // A plain comparison would show only the two numbers; the child's error output usually tells
    // why they differ.
    QVERIFY2(
        process.exitCode() == exitCode,
        qPrintable(QStringLiteral("exit code %1, stderr:\n%2").arg(process.exitCode()).arg(err)));
    // The pattern must cover the whole text, so a stray warning before or after the expected
    // output fails the row. The dot option lets .* in the usage patterns run over line breaks.
    const auto matches = [](const QString& pattern, const QString& text) {
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                  QRegularExpression::DotMatchesEverythingOption)
            .match(text)
            .hasMatch();
    };
    QVERIFY2(matches(standardOutput, out), qPrintable(QStringLiteral("standard output:\n") + out));
    QVERIFY2(matches(standardError, err), qPrintable(QStringLiteral("standard error:\n") + err));
}

// The test itself runs without a GUI application and so needs no display; only the child may have
// a platform. The moc include below is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
