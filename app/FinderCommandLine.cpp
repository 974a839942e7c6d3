#include "FinderCommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

// The exit status of a command line that cannot be followed.
constexpr int kUsageErrorStatus = 2;

struct FinderOptions
{
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
    QCommandLineParser parser;

    FinderOptions()
    {
        parser.setApplicationDescription(QStringLiteral(
            "Finds the IP cameras on the local network with a broadcast to UDP port 4000 and "
            "lists\nthe cameras that answer; a double-click on a row opens that camera's web "
            "interface in\nthe default browser."));
        parser.addOption(help);
        parser.addOption(version);
        // Qt's options are single words after one dash: -platform is one option, not eight.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    }
};

QStringList ArgumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

} // namespace

std::optional<int> AnswerHelpOrVersion(int& argc, char** argv)
{
    FinderOptions options;
    // Options unknown here may be Qt's; they are judged once QApplication has taken its own.
    options.parser.parse(ArgumentList(argc, argv));
    const bool help = options.parser.isSet(options.help);
    if (!help && !options.parser.isSet(options.version)) {
        return std::nullopt;
    }
    // A core application names the program in the usage line and never reaches for a display.
    const QCoreApplication application(argc, argv);
    const QString text =
        help ? options.parser.helpText()
             : QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                             QCoreApplication::applicationVersion());
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

std::optional<int> RejectLeftoverArguments(const QStringList& arguments)
{
    FinderOptions options;
    QString error;
    if (!options.parser.parse(arguments)) {
        error = options.parser.errorText();
    } else if (!options.parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Unexpected argument '%1'.")
                    .arg(options.parser.positionalArguments().constFirst());
    }
    if (error.isEmpty()) {
        return std::nullopt;
    }
    const QString text =
        QStringLiteral("%1: %2\n\n%3")
            .arg(QCoreApplication::applicationName(), error, options.parser.helpText());
    std::fputs(text.toLocal8Bit().constData(), stderr);
    return kUsageErrorStatus;
}
