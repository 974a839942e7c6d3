#include "CameraList.h"
#include "DiscoveryEndpoint.h"
#include "QuarnDlg.h"
#include "ScriptedCredentialsPrompt.h"
#include "SimulatedCamera.h"
#include "TableRows.h"
#include "UdpSocket.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

// The finder with its real receive thread, bound to an ephemeral port on loopback instead of
// port 4000; the test plays the cameras that answer on 127.0.0.1.
class FinderLoopbackTest : public QObject
{
    Q_OBJECT

private slots:
    void repliesOnTheWireBecomeRows();
};

void FinderLoopbackTest::repliesOnTheWireBecomeRows()
{
    std::uint16_t port = 0;
    {
        const UdpSocket free;
        QVERIFY(free.IsOpen());
        port = free.Port();
    }
    SetDiscoveryEndpoint({port, "127.0.0.1"});

    ScriptedCredentialsPrompt credentials;
    CQuarnDlg dialog(credentials);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QTableView*>(QStringLiteral("cameraList"));

    const SimulatedCamera cameras[] = {
        {{192, 0, 2, 10}, {0x02, 0, 0, 0, 0, 10}, 80},
        {{192, 0, 2, 11}, {0x02, 0, 0, 0, 0, 11}, 81},
        {{192, 0, 2, 12}, {0x02, 0, 0, 0, 0, 12}, 0},
    };
    UdpSocket camerasSocket;
    // The receive thread binds its socket shortly after the window shows: answer until heard.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        for (const SimulatedCamera& camera : cameras) {
            camerasSocket.SendTo(port, ReplyDatagram(camera));
        }
    });
    answer.start(50);
    QTRY_COMPARE(RowCount(*list), 3);
    answer.stop();
    // A slow receive thread may still hold answers sent before the timer stopped; a fourth
    // camera, sent last, is stored after all of them, so none is left to come after Refresh.
    camerasSocket.SendTo(port, ReplyDatagram({{192, 0, 2, 13}, {0x02, 0, 0, 0, 0, 13}, 80}));
    QTRY_COMPARE(RowCount(*list), 4);
    QTRY_COMPARE(RowText(*list, 2), QStringLiteral("192.0.2.12"));
    QCOMPARE(RowText(*list, 0), QStringLiteral("192.0.2.10"));
    QCOMPARE(RowText(*list, 1), QStringLiteral("192.0.2.11:81"));

    // After Refresh the list fills again in the order of the answers.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("refreshButton")),
                      Qt::LeftButton);
    QCOMPARE(RowCount(*list), 0);
    camerasSocket.SendTo(port, ReplyDatagram(cameras[2]));
    QTRY_COMPARE(RowCount(*list), 1);
    QCOMPARE(RowText(*list, 0), QStringLiteral("192.0.2.12"));
}

QTEST_MAIN(FinderLoopbackTest)
#include "FinderLoopbackTest.moc"
