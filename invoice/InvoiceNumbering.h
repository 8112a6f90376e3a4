#pragma once

#include <QString>

#include <optional>

class Database;
class SettingsStore;

// Invoice numbers: ten digits, one ascending sequence shared by every document
// type, never given twice. The stored documents alone cannot promise that: a
// data reset empties them and an older archive brings back fewer. So the
// highest number ever issued is kept as a mark in three places: the per-user
// settings, a table of the database that the reset leaves alone and a restore
// raises, and the manifest of every archive. Numbering continues above the
// largest of them all.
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
// The mark kept in the database, 0 when none.
qlonglong storedMark(const Database &db);
// The last number issued as far as anything knows: the largest of the
// stored documents and both marks.
qlonglong lastIssued(const Database &db, const SettingsStore *settings);

// Remembers `number` as issued in the settings when the file does not hold it
// or a higher one yet: written, synced and read back from the disk. False when
// the settings did not keep it. Without a settings store there is nothing to
// keep.
bool raiseMark(SettingsStore *settings, qlonglong number);

// "Номерът на последната издадена фактура № … не може да бъде записан в
// настройките: <file>.", when raiseMark() fails.
QString markNotKeptText(qlonglong number, const SettingsStore *settings);

// The number of the next document; nothing when none was ever issued (the
// operator then gives the first one).
std::optional<qlonglong> next(const Database &db, const SettingsStore *settings);
// Whether documents issued earlier are missing from the database (after a
// reset or the restore of an older archive): a mark is above its highest.
bool databaseBehind(const Database &db, const SettingsStore *settings);

// A starting number typed by the operator: digits only, at most ten, a positive
// 32-bit number above `mark` (numbers at or below it were issued already).
std::optional<qlonglong> startingNumber(const QString &text, qlonglong mark);
// Why startingNumber() refuses `text`, in the operator's words; empty when it
// does not.
QString startingNumberRefusal(const QString &text, qlonglong mark);

// Whether `number` is taken by a stored document.
bool isTaken(const Database &db, qlonglong number);

} // namespace InvoiceNumbering
