#pragma once

#include "common/RegisterCommand.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class RegisterWindow;

// One register of the main window: at most one exists at a time, as a
// maximised child window, created on demand and destroyed when closed. The
// routing rules of the main window's commands live here, once for both
// registers.
class RegisterRoute : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<RegisterWindow *()>;

    RegisterRoute(QMdiArea *area, QObject *parent = nullptr);

    void setFactory(Factory factory) { m_factory = std::move(factory); }
    bool available() const { return bool(m_factory); }
    RegisterWindow *current() const;

    // Brings the register to front, or creates it.
    RegisterWindow *open();
    // Runs `command` on the register; when there is none, on a hidden one with
    // no rows that is destroyed again afterwards.
    void runOnce(RegisterCommand command);
    // With a register: to front, then `command` when it is enabled, else
    // `otherwise`. Without one: `create`.
    void runOrElse(RegisterCommand command, const std::function<void(RegisterWindow *)> &otherwise,
        const std::function<void()> &create);
    void closeRegister();

signals:
    void created(RegisterWindow *window);

private:
    RegisterWindow *make(bool visible);

    QMdiArea *m_area;
    Factory m_factory;
    QPointer<QMdiSubWindow> m_sub;
    RegisterWindow *m_window = nullptr;
};
