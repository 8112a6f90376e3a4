#include "documents/TemplateEncoding.h"

#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace TemplateEncoding {

QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1251(bytes);
}

// Qt's own converters know windows-1251 only when Qt is built with ICU, which
// Debian's is not; glibc's iconv always knows it.
QString fromWindows1251(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);

    QByteArray out;
    // Every windows-1251 byte becomes at most three UTF-8 bytes.
    out.resize(bytes.size() * 3 + 4);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *to = out.data();
    size_t toLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &to, &toLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // 0x98 is the one byte windows-1251 does not define.
        static const char replacement[] = "\xEF\xBF\xBD";
        memcpy(to, replacement, 3);
        to += 3;
        toLeft -= 3;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    out.truncate(to - out.data());
    return QString::fromUtf8(out);
}

} // namespace TemplateEncoding
