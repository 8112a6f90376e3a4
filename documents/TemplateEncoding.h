#pragma once

#include <QByteArray>
#include <QString>

// Templates come from two generations of the shop's files: the older ones were
// saved in windows-1251, newer ones in UTF-8. Both are read; everything the
// program writes is UTF-8.
namespace TemplateEncoding {

// UTF-8 when the bytes are valid UTF-8 (a leading byte order mark is dropped),
// otherwise windows-1251.
QString decode(const QByteArray &bytes);

// windows-1251 to text. A byte the code page leaves undefined becomes U+FFFD.
QString fromWindows1251(const QByteArray &bytes);

} // namespace TemplateEncoding
