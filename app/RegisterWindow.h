#pragma once

#include "common/RegisterCommand.h"

class QWidget;

// What the main window needs of a register (service orders, second-hand
// devices) to route its commands: the register's own commands, the list a
// command works on, and its refresh.
class RegisterWindow {
public:
    virtual ~RegisterWindow() = default;

    virtual QWidget *widget() = 0;
    virtual bool commandEnabled(RegisterCommand command) const = 0;
    virtual void runCommand(RegisterCommand command) = 0;
    // Chooses the list `command` works on (the orders not reported yet, for
    // the report), for when the current record gives it nothing to do. The
    // list is read again by refresh().
    virtual void listFor(RegisterCommand command) = 0;
    virtual void refresh() = 0;
    // Opens the list with no rows at all, for a register that exists only to
    // run one command.
    virtual void limitToNoRows() = 0;
    // Shows the current record again (the information panel and the states).
    virtual void showCurrent() { }
};
