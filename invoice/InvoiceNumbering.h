#pragma once

#include <QString>

#include <optional>

class Database;
class SettingsStore;

// Invoice numbers: ten digits, one ascending sequence shared by every document
// type, never given twice. The database alone cannot promise that: a data reset
// empties it and an older archive brings back fewer documents. So the highest
// number ever issued is also kept in the per-user settings, outside the database
// and outside the archives, and numbering continues above the larger of the two.
namespace InvoiceNumbering {

inline const QString markKey = QStringLiteral("Last issued invoice number");
// The numbers are 32-bit: the largest one there can be.
inline constexpr qlonglong largest = 2147483647;
inline constexpr int digits = 10;

// The number as printed and stored in FactNo: 57 is "0000000057".
QString padded(qlonglong number);
// "№ 0000000057", as the editor and the document show it.
QString shown(qlonglong number);

// The highest number in the database, 0 when it holds no document.
qlonglong highestStored(const Database &db);
// The highest number ever issued by this user's program, 0 when none.
qlonglong mark(const SettingsStore *settings);
// Remembers `number` as issued when it is above the mark.
void raiseMark(SettingsStore *settings, qlonglong number);

// The number of the next document; nothing when none was ever issued (the
// operator then gives the first one).
std::optional<qlonglong> next(const Database &db, const SettingsStore *settings);
// Whether documents issued earlier are missing from the database (after a
// reset or the restore of an older archive): the mark is above its highest.
bool databaseBehind(const Database &db, const SettingsStore *settings);

// A starting number typed by the operator: digits only, at most ten, a positive
// 32-bit number above `mark` (numbers at or below it were issued already).
std::optional<qlonglong> startingNumber(const QString &text, qlonglong mark);

// Whether `number` is taken by a stored document.
bool isTaken(const Database &db, qlonglong number);

} // namespace InvoiceNumbering
