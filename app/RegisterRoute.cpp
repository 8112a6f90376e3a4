#include "app/RegisterRoute.h"

#include "app/RegisterWindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

RegisterRoute::RegisterRoute(QMdiArea *area, QObject *parent)
    : QObject(parent)
    , m_area(area)
{
}

RegisterWindow *RegisterRoute::current() const
{
    // A register the operator has just closed is on its way out: gone.
    return m_sub && m_area->subWindowList().contains(m_sub.data()) ? m_window : nullptr;
}

RegisterWindow *RegisterRoute::make(bool visible)
{
    RegisterWindow *window = m_factory();
    QWidget *widget = window->widget();
    widget->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_area->addSubWindow(widget);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_sub = sub;
    m_window = window;
    connect(sub, &QObject::destroyed, this, [this, sub] {
        if (m_sub == sub || !m_sub)
            m_window = nullptr;
    });
    // A register may close itself (its own "Изход "), which deletes the
    // register but not the frame around it. From then on it is gone for the
    // commands, and its empty frame follows it once the deletion is over; the
    // frame may itself be on its way out, hence the guarded, later close.
    connect(widget, &QObject::destroyed, this, [this, window, frame = QPointer<QMdiSubWindow>(sub)] {
        if (m_window == window)
            m_window = nullptr;
        QTimer::singleShot(0, this, [frame] {
            if (frame)
                frame->close();
        });
    });
    // Ctrl+F4, the usual key for closing a child window, closes the register
    // wherever the focus is in it. The frame's own window menu may list the
    // key for its "Close" as well, but holds it only in some states and on
    // some platforms; with one owner the key never goes astray.
    const QKeySequence closeKeys(Qt::CTRL | Qt::Key_F4);
    if (QMenu *menu = sub->systemMenu()) {
        for (QAction *action : menu->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeAll(closeKeys) > 0)
                action->setShortcuts(keys);
        }
    }
    auto *closeKey = new QShortcut(closeKeys, sub, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(closeKey, &QShortcut::activated, sub, &QWidget::close);
    if (visible) {
        sub->showMaximized();
        m_area->setActiveSubWindow(sub);
    }
    emit created(window);
    return window;
}

RegisterWindow *RegisterRoute::open()
{
    if (!m_factory)
        return nullptr;
    if (RegisterWindow *window = current()) {
        m_sub->showMaximized();
        m_area->setActiveSubWindow(m_sub);
        return window;
    }
    return make(true);
}

void RegisterRoute::runOnce(RegisterCommand command)
{
    if (!m_factory)
        return;
    if (current()) {
        open()->runCommand(command);
        return;
    }
    RegisterWindow *window = make(false);
    window->limitToNoRows();
    QPointer<QMdiSubWindow> sub = m_sub;
    window->runCommand(command);
    // Made only for this command: gone again afterwards.
    if (sub) {
        m_area->removeSubWindow(sub);
        delete sub.data();
    }
    m_window = nullptr;
}

void RegisterRoute::runOrElse(RegisterCommand command, const std::function<void(RegisterWindow *)> &otherwise,
    const std::function<void()> &create)
{
    if (!m_factory)
        return;
    if (current()) {
        RegisterWindow *window = open();
        if (window->commandEnabled(command))
            window->runCommand(command);
        else
            otherwise(window);
        return;
    }
    create();
}

void RegisterRoute::closeRegister()
{
    if (m_sub) {
        m_sub->close();
        delete m_sub.data();
    }
    m_window = nullptr;
}
