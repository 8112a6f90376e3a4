#pragma once

#include <QString>

class Database;

// The texts of the detail panel that the information panel's links open, and
// the information template of the second-hand register.
namespace DetailTexts {

QString seller(const QString &names, const QString &address, const QString &egn, const QString &idCard);
QString buyer(const QString &names, const QString &address, const QString &info);
// The service of an order, looked up by its id; empty when there is no such row.
QString service(const Database &db, qlonglong idService);

// Seven lines with %salor, %date_get, %date_pay, %client and %date_sale.
QString secondHandTemplate();

// Blank lines and blanks at both ends removed, as the panel shows them.
QString tidy(const QString &text);

} // namespace DetailTexts
