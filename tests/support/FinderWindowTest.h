#pragma once

#include "Controls.h"
#include "QuarnDlg.h"
#include "TableRows.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class CredentialsPrompt;
class QTableView;
class QMenu;

// The base of the finder window's tests: the window under test and the user's ways into it,
// by the object names of its controls.
class FinderWindowTest : public QObject
{
    Q_OBJECT

public slots:
    // Stands in for the browser: tests install it with QDesktopServices::setUrlHandler.
    void openUrl(const QUrl& url) { openedUrls << url.toString(); }

public:
    // This process's loopback address 127.A.B.`host`.
    static QString LoopbackAddress(int host);
    // Where the finder keeps its settings.
    static QSettings FinderSettings();

protected:
    template <typename T> T* control(const char* name) const
    {
        return &ControlOf<T>(*dialog, name);
    }
    template <typename T> T* control(QWidget& window, const char* name) const
    {
        return &ControlOf<T>(window, name);
    }
    QTableView* list() const;
    int rowCount() const;
    // The text of the row's Address column.
    QString rowText(int row) const;
    QRect rowRect(int row) const;
    // The single highlighted row, or -1.
    int selectedRow() const;
    int currentRow() const;
    // The cameras' addresses without their ports, row by row.
    QStringList hosts() const;

    // Clicks the row, as the user selects a camera.
    void selectRow(int row);
    void doubleClickRow(int row);
    // Clicks the middle of the column's header, as the user sorts by it.
    void clickHeader(int column);
    // A right click at a point of the list's viewport, with the context menu event a window
    // system sends.
    void rightClick(const QPoint& viewportPos);
    // Chooses the action of the open menu with the keyboard, as a user without a mouse does.
    void choose(QMenu* opened, const QString& action);
    // Clicks Refresh until the list holds `rows` rows (at most 50 times, 200 ms apart):
    // the receive thread binds its socket shortly after the window shows, so the first
    // probes may find it not yet listening.
    bool refreshUntilRows(int rows);
    // Shows the window with its real receive thread, which lives as long as the process: the
    // finder listens on a free UDP port and probes this process's 127.A.B.1 there. False when
    // no port was free or the window did not show.
    bool showWithReceiveThread(CredentialsPrompt& credentials);

    std::unique_ptr<CQuarnDlg> dialog;
    QStringList openedUrls;
};
