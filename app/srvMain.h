#pragma once

#include "app/AppContext.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class ActionPanel;
class DetailPanel;
class frmHelp;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class RegisterRoute;
class RegisterWindow;

// The main window: the one entry to every register and dialog. It owns the
// dispatch of every command of its menus and panels, the information panel
// the registers fill, the status bar clock and the start-up timer.
class srvMain : public QMainWindow {
    Q_OBJECT

public:
    explicit srvMain(const AppContext &context = {}, QWidget *parent = nullptr);
    ~srvMain() override;

    static constexpr int DesignedWidth = 1137;
    static constexpr int DesignedHeight = 723;
    static constexpr int ColumnWidth = 273;

    void setContext(const AppContext &context) { m_context = context; }
    const AppContext &context() const { return m_context; }

    // Normal and centred on a screen wider than 1024 pixels, otherwise
    // maximised with its restored position at 5,5.
    void place(const QRect &screen);
    void bringToFront();

    // A command runs its handler; one without a handler is shown disabled.
    void setCommand(const QString &name, std::function<void()> handler);
    bool commandEnabled(const QString &name) const;
    void runCommand(const QString &name);
    QAction *action(const QString &name) const;
    // The menu and the two command panels, off while a register waits for an
    // answer in a panel of its own.
    void setCommandsEnabled(bool enabled);

    // Plug in the registers and the invoice editor: their commands are
    // enabled and routed from then on.
    void setServiceRegister(std::function<RegisterWindow *()> factory);
    void setSecondHandRegister(std::function<RegisterWindow *()> factory);
    void setInvoiceEditor(std::function<void()> open);

    RegisterRoute *serviceRegister() const { return m_serviceRegister; }
    RegisterRoute *secondHandRegister() const { return m_secondHandRegister; }
    // Closes both registers when they are open; a register that fails to
    // close is left as it is.
    void closeRegisters();
    QMdiArea *mdiArea() const { return m_mdi; }

    // The registers write the information panel for their current record;
    // `details` answers the panel's detail links (salor, client, serv).
    void setInformation(const QString &html, std::function<QString(const QString &)> details = {});
    void showInformation(bool visible);
    ActionPanel *informationPanel() const { return m_infoPanel; }
    DetailPanel *detailPanel() const { return m_detail; }
    void showDetail(const QString &link);

    // Run once, one second after the window was first shown.
    void setSplashCloser(std::function<void()> closer) { m_closeSplash = std::move(closer); }
    QTimer *startTimer() const { return m_startTimer; }

    // How long after the first show the start-up work runs, and how often the
    // status bar clock looks at the time (a new minute is noticed within one
    // tick). Tests shorten both so they need not wait out real seconds.
    struct Intervals {
        int start = 1000;
        int clock = 1000;
    };
    void setIntervals(const Intervals &intervals);
    Intervals intervals() const;

    // The status bar's line on the automatic archives; red when the last
    // attempt failed.
    void setArchiveStatus(const QString &text, bool failed, const QString &detail);

    // Asks before closing; set false to close without asking (end of a test).
    void setAskBeforeClosing(bool ask) { m_askBeforeClosing = ask; }

signals:
    void minuteChanged();
    void firstShown();
    void closing();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The guide beside the program, in its window; false when it cannot be read.
    QString guidePath() const;
    bool showGuide();
    void buildMenus();
    void buildColumn();
    void buildStatusBar();
    QAction *addCommand(QMenu *menu, const QString &name, const QString &text, const QString &objectName);
    void onStartTimer();
    void tick();
    void removeWorkingCopies();

    AppContext m_context;
    QHash<QString, QAction *> m_actions;
    QHash<QString, std::function<void()>> m_handlers;
    QMdiArea *m_mdi = nullptr;
    ActionPanel *m_servicePanel = nullptr;
    ActionPanel *m_secondHandPanel = nullptr;
    ActionPanel *m_infoPanel = nullptr;
    QWidget *m_column = nullptr;
    DetailPanel *m_detail = nullptr;
    std::function<QString(const QString &)> m_details;
    RegisterRoute *m_serviceRegister = nullptr;
    RegisterRoute *m_secondHandRegister = nullptr;
    QLabel *m_publisher = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_clockLabel = nullptr;
    QLabel *m_archiveLabel = nullptr;
    QTimer *m_startTimer = nullptr;
    QTimer *m_clockTimer = nullptr;
    frmHelp *m_help = nullptr; // made at the first F1
    std::function<void()> m_closeSplash;
    int m_lastMinute = -1;
    bool m_shownOnce = false;
    bool m_askBeforeClosing = true;
};
