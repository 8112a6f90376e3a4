#pragma once

#include <QString>

// Small edits to the document text before it is rendered. The page runs with
// JavaScript off, so anything printhtml adds goes into the HTML itself.
namespace HtmlDocument {

// Decodes the file's bytes as UTF-8; a leading byte order mark is dropped.
QString decode(const QByteArray &bytes);

// Adds `footer` as a small line at the bottom of every printed page, placed
// before the last </body> (or at the end when there is none). The text is
// escaped: it is shown as typed, never read as markup. An empty footer leaves
// the document as it is.
QString withFooter(const QString &html, const QString &footer);

} // namespace HtmlDocument
