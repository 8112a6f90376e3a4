/*
 * Appends a Title to a finished PDF without touching its existing bytes. withTitle reads the last
 * trailer as text, picks the object number for the information dictionary, then writes that
 * object, a one-entry cross-reference section and a new trailer. Whatever it cannot parse makes it
 * hand back the input as it came.
 */
#include "printhtml/PdfTitle.h"

#include <QRegularExpression>

namespace PdfTitle {

namespace {

// A text string in UTF-16BE with its byte order mark: the one encoding every
// reader takes for any script, Cyrillic included.
QByteArray textString(const QString &text)
{
    // Each UTF-16 unit gives four hex digits, high byte first: "A" becomes <FEFF0041>. Hex digits
    // need no escaping of brackets or backslashes.
    QByteArray utf16;
    utf16.reserve(2 + text.size() * 2);
    utf16.append('\xFE').append('\xFF');
    for (const QChar c : text)
        utf16.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return '<' + utf16.toHex().toUpper() + '>';
}

} // namespace

QByteArray withTitle(const QByteArray &pdf, const QString &title)
{
    if (title.isEmpty())
        return pdf;

    // Searched from the end, because the last trailer is the one in force after earlier updates.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    if (startxref < 0 || trailer < 0 || trailer > startxref)
        return pdf;
    bool numeric = false;
    // Skips the 9 letters of "startxref" and takes the first line after it as the offset.
    const qint64 previousXref
        = pdf.mid(startxref + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&numeric);
    if (!numeric)
        return pdf;
    // Latin-1 maps each byte to one character, so binary content survives the trip to text and
    // back.
    const QString trailerDict = QString::fromLatin1(pdf.mid(trailer, startxref - trailer));

    static const QRegularExpression sizeKey(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootKey(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression infoKey(QStringLiteral("/Info\\s+(\\d+)\\s+(\\d+)\\s+R"));
    static const QRegularExpression idKey(QStringLiteral("/ID\\s*\\[[^\\]]*\\]"));
    const QRegularExpressionMatch size = sizeKey.match(trailerDict);
    const QRegularExpressionMatch root = rootKey.match(trailerDict);
    if (!size.hasMatch() || !root.hasMatch())
        return pdf;
    const QRegularExpressionMatch info = infoKey.match(trailerDict);

    // Keep what the old information dictionary says (producer, dates) and
    // give its new version the same object number.
    int object = size.captured(1).toInt();
    int generation = 0;
    // Size is one above the highest object number: with /Size 12 and no Info, the title goes into
    // object 12 and Size becomes 13. Reusing an Info object leaves Size at 12.
    int newSize = object + 1;
    QByteArray entries;
    if (info.hasMatch()) {
        object = info.captured(1).toInt();
        generation = info.captured(2).toInt();
        newSize = size.captured(1).toInt();
        // The leading space or line start keeps object 1 from matching inside "11 0 obj".
        const QRegularExpression oldObject(
            QStringLiteral("(?:^|\\s)%1\\s+%2\\s+obj\\s*<<(.*?)>>\\s*endobj").arg(object).arg(generation),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch old = oldObject.match(QString::fromLatin1(pdf));
        if (old.hasMatch()) {
            entries = old.captured(1).toLatin1().trimmed();
            if (entries.contains("/Title"))
                return pdf;
        }
    }

    QByteArray update = pdf;
    if (!update.endsWith('\n'))
        update += '\n';
    // Offsets count from the start of the file, so each is taken just before its part is appended.
    const qsizetype objectOffset = update.size();
    update += QByteArray::number(object) + ' ' + QByteArray::number(generation) + " obj\n<<" + entries
        + (entries.isEmpty() ? "" : "\n") + "/Title " + textString(title) + ">>\nendobj\n";
    const qsizetype xrefOffset = update.size();
    // A cross-reference entry must be exactly 20 bytes, hence the zero padding and the space
    // before the line break: offset 12345 gives "0000012345 00000 n ".
    update += "xref\n" + QByteArray::number(object) + " 1\n" + QByteArray::number(objectOffset).rightJustified(10, '0')
        + ' ' + QByteArray::number(generation).rightJustified(5, '0') + " n \n";
    update += "trailer\n<</Size " + QByteArray::number(newSize) + " /Root " + root.captured(1).toLatin1() + " /Info "
        + QByteArray::number(object) + ' ' + QByteArray::number(generation) + " R";
    const QRegularExpressionMatch id = idKey.match(trailerDict);
    if (id.hasMatch())
        update += ' ' + id.captured(0).toLatin1();
    // Prev leads readers to the older section for all the objects not rewritten here.
    update += " /Prev " + QByteArray::number(previousXref) + ">>\nstartxref\n" + QByteArray::number(xrefOffset)
        + "\n%%EOF\n";
    return update;
}

} // namespace PdfTitle
