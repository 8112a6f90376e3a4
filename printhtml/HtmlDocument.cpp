#include "printhtml/HtmlDocument.h"

#include <QStringDecoder>

namespace HtmlDocument {

QString decode(const QByteArray &bytes)
{
    // The default flags drop an initial byte order mark, which would
    // otherwise end up as an invisible character before the doctype.
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8.decode(bytes);
}

QString withFooter(const QString &html, const QString &footer)
{
    if (footer.isEmpty())
        return html;
    // Chromium repeats fixed elements on every printed page. It clips them
    // to the printable area, so the line cannot move down into the page
    // margin: on a page filled to the bottom it overlaps the last line. The
    // program itself always passes an empty footer.
    const QString element = QStringLiteral("<div style=\"position:fixed;left:0;right:0;bottom:0;margin:0;padding:0;"
                                           "font:7pt/1.2 'DejaVu Sans','Liberation Sans',sans-serif;color:#555;"
                                           "text-align:center;white-space:nowrap;overflow:hidden\">%1</div>")
                                .arg(footer.toHtmlEscaped());
    QString result = html;
    const qsizetype bodyEnd = result.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
    return result.insert(bodyEnd < 0 ? result.size() : bodyEnd, element);
}

} // namespace HtmlDocument
