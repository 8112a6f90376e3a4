#pragma once

struct CurrentSettings;

// Whether the shop's and the firm's data in the settings are enough for what
// the program is about to do; where they are not, the main window sends the
// operator to the settings window.
namespace FirmData {

// At start-up: the shop's name and address, the firm's name and address and
// its responsible person. The identification number may still wait.
bool completeForStart(const CurrentSettings &settings);

// Before a new invoice: the firm's name, responsible person, address and
// identification number, which every invoice carries.
bool completeForInvoice(const CurrentSettings &settings);

} // namespace FirmData
