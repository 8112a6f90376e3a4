#pragma once

// What the main window asks of a register (service orders, second-hand
// devices). Each register maps a command to its own window, and to the list
// it shows when the command finds nothing to act on.
enum class RegisterCommand {
    NewOrder, // take a device in for repair
    Report, // the service's report on the current order
    HandOver, // the current order back to its owner
    Intake, // take a second-hand device on consignment
    Sale, // sell the current second-hand device
};
