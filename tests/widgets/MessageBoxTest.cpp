/*
 * Checks a message box that is really on screen, and the sentence made for a failed request.
 * MessageBox::Show does not return while its box is open, so a timer started beforehand finds the
 * box, copies what it shows and closes it; the comparisons come after Show has returned. The
 * sentence needs no window: a URL and a cause go into FailureLine and the text is compared. Both
 * tests take their cases from tables.
 */
#include "MessageBox.h"

#include "FailureCause.h"
#include "FailureText.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Message boxes as the user meets them, and the line that names a failed request's camera and
// cause.
class MessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void boxShowsTheFinderNameAndTheIconOfItsKind_data();
    void boxShowsTheFinderNameAndTheIconOfItsKind();
    void failureLineNamesTheCameraAndTheCause_data();
    void failureLineNamesTheCameraAndTheCause();
};

void MessageBoxTest::boxShowsTheFinderNameAndTheIconOfItsKind_data()
{
    // The enums travel as int, a type QTest's tables know already, and the test casts the kind
    // back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    // An empty caption stands for the default title, which the test fills in when it compares.
    QTest::newRow("success") << int(MessageBox::Information) << QString()
                             << int(QMessageBox::Information);
    QTest::newRow("failure") << int(MessageBox::Warning) << QString() << int(QMessageBox::Warning);
    QTest::newRow("fatal, with a caption of its own")
        << int(MessageBox::Error) << QStringLiteral("MSG") << int(QMessageBox::Critical);
}

void MessageBoxTest::boxShowsTheFinderNameAndTheIconOfItsKind()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    const QString text = QStringLiteral("Save setting Error!      \nThe camera at 192.0.2.7 "
                                        "refused the connection.");
    QString shownTitle;
    QString shownText;
    // No icon has this value, so the comparison fails if the timer never saw a box.
    int shownIcon = -1;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        // Runs inside the box's own event loop. Until the box is the active modal widget the cast
        // gives null, and the next tick tries again.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll.stop();
            shownTitle = box->windowTitle();
            shownText = box->text();
            shownIcon = box->icon();
            // Ends the modal loop and lets Show return, so the title, text and icon are copied
            // first.
            box->accept();
        }
    });
    poll.start(5);
    MessageBox::Show(nullptr, MessageBox::Kind(kind), text, caption);
    QCOMPARE(shownTitle, caption.isEmpty() ? QStringLiteral("Ombrin finder") : caption);
    // The run of spaces before the line break must come through unchanged.
    QCOMPARE(shownText, text);
    QCOMPARE(shownIcon, icon);
}

void MessageBoxTest::failureLineNamesTheCameraAndTheCause_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    // A long, so the rows write 0L and 503L: the type streamed must match the column's.
    QTest::addColumn<long>("status");
    QTest::addColumn<QString>("line");
    const QString url = QStringLiteral("http://192.0.2.7:8080/GetDDNS.cgi");
    QTest::newRow("refused") << url << int(FailureCause::Refused) << 0L
                             << QStringLiteral(
                                    "The camera at 192.0.2.7:8080 refused the connection.");
    // Without a port in the URL none is named, whereas 8080 is; the path and query are left out in
    // either case.
    QTest::newRow("no answer, port 80 left out")
        << QStringLiteral("http://192.0.2.7/Cmd.cgi?Cmd=SetIP.cgi") << int(FailureCause::NoAnswer)
        << 0L << QStringLiteral("The camera at 192.0.2.7 did not answer in time.");
    QTest::newRow("unreachable") << url << int(FailureCause::Unreachable) << 0L
                                 << QStringLiteral(
                                        "The camera at 192.0.2.7:8080 could not be reached.");
    QTest::newRow("refused or unreachable")
        << url << int(FailureCause::NotConnected) << 0L
        << QStringLiteral("The camera at 192.0.2.7:8080 could not be connected to.");
    QTest::newRow("credentials refused")
        << url << int(FailureCause::CredentialsRefused) << 0L
        << QStringLiteral(
               "The camera at 192.0.2.7:8080 did not accept the user name and password.");
    QTest::newRow("HTTP status") << url << int(FailureCause::HttpStatus) << 503L
                                 << QStringLiteral(
                                        "The camera at 192.0.2.7:8080 answered with HTTP "
                                        "status 503.");
    QTest::newRow("bad reply") << url << int(FailureCause::BadReply) << 0L
                               << QStringLiteral("The camera at 192.0.2.7:8080 sent a reply that "
                                                 "could not be read.");
    // With no known cause the line is empty, not a general sentence.
    QTest::newRow("cause unknown") << url << int(FailureCause::Unknown) << 0L << QString();
}

void MessageBoxTest::failureLineNamesTheCameraAndTheCause()
{
    QFETCH(QString, url);
    QFETCH(int, kind);
    QFETCH(long, status);
    QFETCH(QString, line);
    QCOMPARE(FailureLine(url.toStdString(), {FailureCause::Kind(kind), status}), line);
}

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
