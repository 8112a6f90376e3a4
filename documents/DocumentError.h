#pragma once

#include "common/ShopError.h"

// A working file of a document could not be written. The document flow catches
// it and shows the document's own "could not load" message.
class DocumentError : public ShopError {
public:
    using ShopError::ShopError;
};
