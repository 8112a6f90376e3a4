#pragma once

#include <QByteArray>
#include <QString>

// Chromium leaves the Title out of the PDFs it makes, so the viewer shows a
// file name instead of the document's name. This sets it afterwards by an
// incremental update, the way PDF editors save: the original bytes stay as
// they are, and a new version of the document information dictionary, its
// cross-reference section and a trailer pointing back to the old one are
// appended.
namespace PdfTitle {

// Gives `pdf` with `title` as its Title. Gives `pdf` unchanged when the title
// is empty, when it already has a Title, or when its last trailer is not the
// classic kind this understands (a cross-reference stream).
QByteArray withTitle(const QByteArray &pdf, const QString &title);

} // namespace PdfTitle
