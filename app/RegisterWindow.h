#pragma once

#include <QString>

class QWidget;

// What the main window needs of a register (service orders, second-hand
// devices) to route its commands: the register's own commands by name, its
// filter and its refresh.
class RegisterWindow
{
public:
    // The register commands the main window routes.
    static inline const QString NewOrder = QStringLiteral("new");
    static inline const QString Report = QStringLiteral("report");
    static inline const QString HandOver = QStringLiteral("handover");
    static inline const QString Intake = QStringLiteral("intake");
    static inline const QString Sale = QStringLiteral("sale");

public:
    virtual ~RegisterWindow() = default;

    virtual QWidget *widget() = 0;
    virtual bool commandEnabled(const QString &command) const = 0;
    virtual void runCommand(const QString &command) = 0;
    virtual void setFilterIndex(int index) = 0;
    virtual void refresh() = 0;
    // Opens the list with no rows at all, for a register that exists only to
    // run one command.
    virtual void limitToNoRows() = 0;
    // Shows the current record again (the information panel and the states).
    virtual void showCurrent() {}
};
