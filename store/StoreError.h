#pragma once

#include "common/ShopError.h"

// A failure of the database or of a file the store works on.
class StoreError : public ShopError {
public:
    using ShopError::ShopError;
};
