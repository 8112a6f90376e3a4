#pragma once

#include <QString>

namespace Version {
// The version text shown in the caption and the about box.
inline QString text()
{
    return QStringLiteral("ver. 1.32.30");
}
inline QString applicationTitle()
{
    return QStringLiteral("Quillmar");
}
} // namespace Version
