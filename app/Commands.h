#pragma once

#include <QString>

// The names of the main window's commands. Panel links carry the same names,
// so a link and its menu entry run one command.
namespace Commands {
inline const QString Archive = QStringLiteral("archive");
inline const QString Restore = QStringLiteral("restore");
inline const QString Help = QStringLiteral("help");
inline const QString About = QStringLiteral("about");
inline const QString Settings = QStringLiteral("settings");
inline const QString Exit = QStringLiteral("exit");
inline const QString NewOrder = QStringLiteral("addserv");
inline const QString Report = QStringLiteral("otchet");
inline const QString HandOver = QStringLiteral("outserv");
inline const QString OrderRegister = QStringLiteral("sprserv");
inline const QString Services = QStringLiteral("services");
inline const QString Liabilities = QStringLiteral("transact");
inline const QString Consign = QStringLiteral("getsnd");
inline const QString Sale = QStringLiteral("salesnd");
inline const QString SecondHandRegister = QStringLiteral("sprsnd");
inline const QString NewInvoice = QStringLiteral("newfact");
inline const QString InvoiceRegister = QStringLiteral("sprfact");
inline const QString Clients = QStringLiteral("clients");
inline const QString FirmData = QStringLiteral("firm");
inline const QString BankAccounts = QStringLiteral("banks");
} // namespace Commands
