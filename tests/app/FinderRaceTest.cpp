#include "CameraList.h"
#include "CameraRowsCheck.h"
#include "CameraText.h"
#include "QuarnDlg.h"
#include "ScriptedCredentialsPrompt.h"
#include "SimulatedCamera.h"
#include "TableRows.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <memory>

namespace {

constexpr int kCameras = 300;

// Replies from kCameras devices, round after round, each round with other ports, from a thread
// of its own, until stopped.
class Flood
{
public:
    explicit Flood(void* context)
        : worker([this, context] {
              for (int i = 0; !stop.load(); ++i) {
                  SimulatedCamera camera;
                  const int device = i % kCameras;
                  camera.mac = {0x02,
                                0,
                                0,
                                0,
                                static_cast<std::uint8_t>(device >> 8),
                                static_cast<std::uint8_t>(device)};
                  camera.ip = {198, 51, 100, static_cast<std::uint8_t>(device % 250)};
                  camera.httpPort = 80 + (i / kCameras) % 3;
                  const auto area = ReplyArea(camera);
                  StoreReply(area, kReplyLength, context);
                  stored.fetch_add(1);
              }
          })
    {}
    ~Flood() { Stop(); }

    void Stop()
    {
        stop.store(true);
        if (worker.joinable()) {
            worker.join();
        }
    }
    long Stored() const { return stored.load(); }

private:
    std::atomic<bool> stop{false};
    std::atomic<long> stored{0};
    std::thread worker;
};

} // namespace

class FinderRaceTest : public QObject
{
    Q_OBJECT

private slots:
    void floodRacesRefreshAndClose();
};

void FinderRaceTest::floodRacesRefreshAndClose()
{
    ScriptedCredentialsPrompt credentials;
    auto dialog =
        std::make_unique<CQuarnDlg>(credentials, [](void*) { return std::thread([] {}); });
    // The window initialises as on its first showing, but stays unpainted: Qt splits large fills
    // over threads of its own, which ThreadSanitizer cannot follow and which have nothing to do
    // with the replies.
    QShowEvent firstShowing;
    QCoreApplication::sendEvent(dialog.get(), &firstShowing);
    auto* list = dialog->findChild<QTableView*>(QStringLiteral("cameraList"));
    auto* refresh = dialog->findChild<QPushButton*>(QStringLiteral("refreshButton"));

    {
        Flood flood(dialog.get());
        for (int round = 0; round < 25; ++round) {
            QTRY_VERIFY(RowCount(*list) > 0);
            refresh->click();
        }
        QTRY_VERIFY(RowCount(*list) > 0);
        flood.Stop();
        // Every camera stored since the last Refresh has its row, in list order.
        QTRY_VERIFY(RowsMatchCameraList(*list->model()));
        QVERIFY(RowCount(*list) <= kCameras);
    }

    {
        Flood flood(dialog.get());
        QTRY_VERIFY(RowCount(*list) > 0);
        dialog->reject();
        const int rowsAtClose = RowCount(*list);
        const long storedAtClose = flood.Stored();
        QTRY_VERIFY(flood.Stored() > storedAtClose + 2 * kCameras);
        QCoreApplication::processEvents();
        QCOMPARE(RowCount(*list), rowsAtClose);
        // The window object goes while replies keep coming.
        dialog.reset();
        const long storedAtDestruction = flood.Stored();
        QTRY_VERIFY(flood.Stored() > storedAtDestruction + 2 * kCameras);
        QCoreApplication::processEvents();
    }
    ClearCameraList();
}

QTEST_MAIN(FinderRaceTest)
#include "FinderRaceTest.moc"
