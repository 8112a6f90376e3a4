#pragma once

#include <QString>

class Database;

// The one Shop record: the shop (the point of service) and the firm that owns
// it. The settings window edits all of it, the firm window the firm's part.
struct ShopRecord {
    QString shopName;
    QString shopAddress;
    QString firm;
    QString firmAddress;
    QString mol;
    QString bulstat;
    QString vat;
    bool vatRegistered = false;

    // Every text without its surrounding blanks, as it is stored.
    ShopRecord trimmed() const;

    // The first record; a field that cannot be read (an old file) is empty,
    // and a missing record gives an empty one.
    static ShopRecord load(const Database &db);

    // Writes every field into the first record, making it when the table is
    // empty. Throws StoreError when the database refuses; nothing is changed then.
    void store(Database &db) const;
    // The same for the firm's fields alone; the shop's name and address stay.
    void storeFirm(Database &db) const;
};
