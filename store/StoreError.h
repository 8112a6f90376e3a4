#pragma once

#include "common/ShopError.h"

// A failure of the database or of a file the store works on.
class StoreError : public ShopError {
public:
    using ShopError::ShopError;

    // --- The engine's result code, where the engine gave one ---------------
    // `engineCode` is SQLite's result code (extended codes are fine): the
    // general error box tells the operator what a full disk or a file held by
    // another program means, in one place (plainReason).
    StoreError(const QString &message, int engineCode)
        : ShopError(message)
        , m_engineCode(engineCode)
    {
    }

    // The primary result code (SQLITE_FULL, SQLITE_BUSY, ...), 0 when unknown.
    int engineCode() const { return m_engineCode & 0xff; }
    QString plainReason() const override;

private:
    int m_engineCode = 0;
};
