/*
 * Checks how DocumentTemplate loads a template, fills its placeholders and copies, repeats or
 * removes parts of it between marker comments. Nearly every test is a table: a row gives the text,
 * the test applies one operation to a new document and compares the whole resulting text, so an
 * unwanted change elsewhere shows up too. The windows-1251 input comes from the iconv tool, which
 * keeps the decoder under test from being checked against itself. Where an operation may show a
 * message, a ScriptedPrompt records it.
 */
#include "ScriptedPrompt.h"
#include "documents/DocumentTemplate.h"
#include "documents/TemplateEncoding.h"
#include "settings/CurrentSettings.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lines joined the way the template gives its text back: each one ended by "\n".
QString lines(std::initializer_list<const char *> parts)
{
    // lines({ "a", "b" }) gives "a\nb\n" and an empty list gives an empty string. The literals are
    // read as UTF-8, which the Cyrillic ones need.
    QString text;
    for (const char *part : parts)
        text += QString::fromUtf8(part) + QLatin1Char('\n');
    return text;
}

CurrentSettings logoSettings(bool print, bool left, const QString &advertising = QString())
{
    // The three fields are all that the logo step is tested with; the others keep the defaults of
    // CurrentSettings.
    CurrentSettings s;
    s.chkPrintLogo = print;
    s.rbLogoLeft = left;
    s.advMemo = advertising;
    return s;
}

// The bytes of `text` in windows-1251, made by an independent converter.
QByteArray windows1251(const QString &text)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
        { QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("WINDOWS-1251") });
    iconv.write(text.toUtf8());
    // iconv converts until its input ends, so the channel has to be closed before waiting for it.
    iconv.closeWriteChannel();
    iconv.waitForFinished();
    // Empty if iconv could not be started. load() checks for that, so a missing tool is not
    // mistaken for a decoding error.
    return iconv.readAllStandardOutput();
}

// logoTemplate() after the logo step with the logo printed.
QString logoPage(const QString &logoAlign, const QString &advertising)
{
    // Both values go in with a single arg() call, which fills them in one pass: text such as "%2"
    // inside the advertising would not be filled in again. Title alignment and height are fixed,
    // as they are the same for both logo positions.
    return lines({ "<html><body>", "<!-- begin of the logo -->" })
        + QStringLiteral("<img src=\"logo.jpg\" style=\"float:%1\">\n<div>%2</div>\n").arg(logoAlign, advertising)
        + lines({ "<!-- end of the logo -->" })
        + lines({ "<h1 style=\"text-align:left;height:85px\">%servicename</h1>" }) + lines({ "</body></html>" });
}

// A logo block as the templates hold it, with the title beside it.
QString logoTemplate()
{
    // Four placeholders belong to the logo step. "%servicename" does not and has to come through
    // it unchanged.
    return lines({ "<html><body>", "<!-- begin of the logo -->", "<img src=\"logo.jpg\" style=\"float:%logoalign\">",
        "<div>%self-advertising</div>", "<!-- end of the logo -->",
        "<h1 style=\"text-align:%titlealign;height:%titleheight\">%servicename</h1>", "</body></html>" });
}

// More lines than either layout takes, six beside the logo and three below it, so both limits cut
// something off.
const QString eightLines = QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8");

} // namespace

// Has no members and no init(): each test builds its own document, so the tests do not depend on
// their order.
class TestTemplate : public QObject {
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void loadMissingFile();
    void undefinedWindows1251ByteDoesNotStopTheText();

    void replace_data();
    void replace();
    void valuesAreReplacedInTheirOrder();
    void replaceAtOnce_data();
    void replaceAtOnce();
    void replaceAtOnceWithHtml();

    void logo_data();
    void logo();

    void copySheet_data();
    void copySheet();

    void secondHeader_data();
    void secondHeader();

    void copyBlockAdjustsOnlyTheCopy();

    void removeLines_data();
    void removeLines();

    void repeatBetween_data();
    void repeatBetween();

    void repeatOnNewPages_data();
    void repeatOnNewPages();
};

void TestTemplate::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    // The first three rows hold this same text in different encodings and expect the same lines,
    // so a difference can only come from the decoding.
    const QString cyrillic = QStringLiteral("<p>Сервизна карта № %nomer</p>\n<p>Клиент: %clientname</p>\n");
    const QStringList cyrillicLines { QStringLiteral("<p>Сервизна карта № %nomer</p>"),
        QStringLiteral("<p>Клиент: %clientname</p>") };

    QTest::newRow("utf-8") << cyrillic.toUtf8() << cyrillicLines;
    // The mark has to be dropped; kept, it would stand as an invisible character at the start of
    // the first line.
    QTest::newRow("utf-8 with byte order mark") << QByteArray("\xEF\xBB\xBF") + cyrillic.toUtf8() << cyrillicLines;
    QTest::newRow("windows-1251") << windows1251(cyrillic) << cyrillicLines;
    // One Cyrillic letter among ASCII markup is enough to tell the code page.
    QTest::newRow("windows-1251, one letter")
        << windows1251(QStringLiteral("<p>лв.</p>")) << QStringList { QStringLiteral("<p>лв.</p>") };
    // CR LF counts as one break. Taken as two, it would put an empty line after each of the two
    // lines.
    QTest::newRow("windows-1251 with CR LF")
        << windows1251(QStringLiteral("<p>Ремонт</p>\r\n<p>Гаранция</p>\r\n"))
        << QStringList { QStringLiteral("<p>Ремонт</p>"), QStringLiteral("<p>Гаранция</p>") };
    QTest::newRow("lone CR ends a line") << QByteArray("a\rb") << QStringList { "a", "b" };
    // The last line counts whether or not a break follows it, so "a\nb" and "a\nb\n" both give two
    // lines.
    QTest::newRow("no break after the last line") << QByteArray("a\nb") << QStringList { "a", "b" };
    // Three breaks between "a" and "b" mean two empty lines. They must be kept, as removeLines()
    // counts lines.
    QTest::newRow("empty lines stay") << QByteArray("a\n\n\nb\n") << QStringList { "a", "", "", "b" };
    // No bytes give no lines at all, not a single empty one, and loading still counts as
    // successful.
    QTest::newRow("empty file") << QByteArray() << QStringList();
}

void TestTemplate::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    // The windows-1251 rows come from the iconv tool; make sure it ran.
    QVERIFY(expected.isEmpty() || !bytes.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("serv_order.html"));
    QFile file(path);
    // Opened without the text flag, so the line breaks under test reach the disk exactly as the
    // row gives them.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what is still buffered; load() opens the file by its path and would
    // otherwise find it short.
    file.close();

    DocumentTemplate document;
    QCOMPARE(document.load(path), DocumentTemplate::Load::Loaded);
    QCOMPARE(document.lines(), expected);
}

void TestTemplate::loadMissingFile()
{
    QTemporaryDir dir;
    // Starts with text in it to show that a failed load empties the document, so that an old
    // template cannot be printed in place of the missing one.
    DocumentTemplate document(QStringLiteral("left over from before"));
    QCOMPARE(document.load(dir.filePath(QStringLiteral("serv_order.html"))), DocumentTemplate::Load::Missing);
    QVERIFY(document.lines().isEmpty());
    // A folder of the template's name is no template either.
    QCOMPARE(document.load(dir.path()), DocumentTemplate::Load::Missing);
}

void TestTemplate::undefinedWindows1251ByteDoesNotStopTheText()
{
    // 0x98 has no character in windows-1251, so iconv could not produce it and the byte is put in
    // by hand between two converted parts.
    const QByteArray bytes = windows1251(QStringLiteral("Цена")) + "\x98" + windows1251(QStringLiteral(" лв."));
    // The byte becomes the replacement character U+FFFD, and the text after it is decoded as
    // usual.
    QCOMPARE(TemplateEncoding::decode(bytes), QStringLiteral("Цена\uFFFD лв."));
}

// Follows a value through three steps: cut to the limit, escaped, put in. A limit of 0 means none.
// Take 254 letters followed by "&b" with a limit of 255: the value has 256 characters, the cut
// drops the "b", and the "&" left at the end becomes a whole "&amp;".
void TestTemplate::replace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("asHtml");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");

    QTest::newRow("three times") << "%n, %n\nand %n"
                                 << "%n"
                                 << "7" << false << 0 << "7, 7\nand 7\n";
    // The search goes on behind the value it has put in. Searching the result again would find
    // "%name" in "Petrov %name" and never come to an end.
    QTest::newRow("value holds its own placeholder")
        << "<td>%name</td><td>%name</td>"
        << "%name"
        << "Petrov %name" << false << 0 << "<td>Petrov %name</td><td>Petrov %name</td>\n";
    QTest::newRow("case-sensitive") << "%Name %name %NAME"
                                    << "%name"
                                    << "x" << false << 0 << "%Name x %NAME\n";
    // Why every document replaces "%recipientfirm" before "%recipient".
    QTest::newRow("a shorter name matches inside a longer one") << "%recipientfirm"
                                                                << "%recipient"
                                                                << "X" << false << 0 << "Xfirm\n";
    // A placeholder the template does not use is no error, so callers may offer values that only
    // some templates need.
    QTest::newRow("placeholder not there") << "<p>%other</p>"
                                           << "%name"
                                           << "x" << false << 0 << "<p>%other</p>\n";
    QTest::newRow("empty value") << "<p>%notes</p>"
                                 << "%notes"
                                 << "" << false << 0 << "<p></p>\n";
    // The break goes in as it is and is not turned into a br tag, so one line of the template
    // becomes two.
    QTest::newRow("value with a line break") << "<p>%notes</p>"
                                             << "%notes"
                                             << "first\nsecond" << false << 0 << "<p>first\nsecond</p>\n";

    // Only the value is escaped; the b tag of the template around it stays markup.
    QTest::newRow("markup typed at the counter prints as typed")
        << "<b>%clientname</b>"
        << "%clientname"
        << "<b>Ivan & Co</b>" << false << 0 << "<b>&lt;b&gt;Ivan &amp; Co&lt;/b&gt;</b>\n";
    QTest::newRow("script typed at the counter")
        << "<td>%notes</td>"
        << "%notes"
        << "<script>alert(1)</script>" << false << 0 << "<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>\n";
    // Both kinds of quotes are escaped because a template may delimit an attribute with either
    // one.
    QTest::newRow("quotes cannot leave an attribute")
        << "<img alt='%clientname' title=\"%clientname\">"
        << "%clientname"
        << "O'Neil \"Ltd\"" << false << 0
        << "<img alt='O&#39;Neil &quot;Ltd&quot;' title=\"O&#39;Neil &quot;Ltd&quot;\">\n";
    // Escaping must not open a way back to the placeholder: "%name" inside the escaped value is
    // left alone at both places.
    QTest::newRow("escaped value holding its own placeholder")
        << "%name|%name"
        << "%name"
        << "<%name>" << false << 0 << "&lt;%name&gt;|&lt;%name&gt;\n";

    // The replaceHtml() way: neither the tags nor the "&" are escaped, so it is meant for text
    // that is HTML already.
    QTest::newRow("operator's HTML goes in as written")
        << "<div>%self-advertising</div>"
        << "%self-advertising"
        << "<b>Ремонт</b><br>& продажба" << true << 0 << "<div><b>Ремонт</b><br>& продажба</div>\n";

    // Longer than the limit of 255, so 45 characters must be cut in the row with a limit and none
    // in the row without.
    const QString longValue = QString(300, QLatin1Char('a'));
    QTest::newRow("cut to the limit") << "[%notes]"
                                      << "%notes" << longValue << false << 255
                                      << "[" + QString(255, QLatin1Char('a')) + "]\n";
    QTest::newRow("no limit") << "[%notes]"
                              << "%notes" << longValue << false << 0 << "[" + longValue + "]\n";
    // The boundary itself: 255 characters are allowed, and cutting begins at 256.
    QTest::newRow("value as long as the limit")
        << "[%notes]"
        << "%notes" << QString(255, QLatin1Char('b')) << false << 255 << "[" + QString(255, QLatin1Char('b')) + "]\n";
    // Cutting after escaping would leave half an entity behind.
    QTest::newRow("cut before escaping") << "[%notes]"
                                         << "%notes" << QString(254, QLatin1Char('a')) + "&b" << false << 255
                                         << "[" + QString(254, QLatin1Char('a')) + "&amp;]\n";
    // Cutting HTML at a fixed length could split a tag or leave one open, so the limit does not
    // apply to replaceHtml().
    QTest::newRow("limit keeps operator's HTML whole")
        << "%self-advertising"
        << "%self-advertising" << longValue << true << 255 << longValue + "\n";
}

void TestTemplate::replace()
{
    QFETCH(QString, text);
    QFETCH(QString, placeholder);
    QFETCH(QString, value);
    QFETCH(bool, asHtml);
    QFETCH(int, limit);
    QFETCH(QString, expected);

    DocumentTemplate document(text);
    // Set before replacing, since the limit is applied at the moment a value goes in and does not
    // reach back to earlier ones.
    document.setValueLimit(limit);
    if (asHtml)
        document.replaceHtml(placeholder, value);
    else
        document.replace(placeholder, value);
    // The whole text is compared, including the line break the template adds after the last line.
    QCOMPARE(document.text(), expected);
}

void TestTemplate::valuesAreReplacedInTheirOrder()
{
    DocumentTemplate document(QStringLiteral("%recipientfirm / %recipient / %messagetype / %message"));
    // The list is worked through from its start, so the longer name has to come first. With
    // "%recipient" ahead of it, "%recipientfirm" would turn into "Personfirm". The empty value for
    // "%messagetype" removes the placeholder and leaves the two blanks around it.
    document.replace(DocumentTemplate::Values { { QStringLiteral("%recipientfirm"), QStringLiteral("Firm") },
        { QStringLiteral("%recipient"), QStringLiteral("Person") }, { QStringLiteral("%messagetype"), QString() },
        { QStringLiteral("%message"), QStringLiteral("Note") } });
    QCOMPARE(document.text(), QStringLiteral("Firm / Person /  / Note\n"));
}

// All rows use the table of values set up in replaceAtOnce(). In contrast to a series of replace()
// calls, the text is gone through once, so the order of the table does not matter and values are
// not searched.
void TestTemplate::replaceAtOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The "%egn" brought in by the name stays as text, while the one written in the template is
    // filled. Replacing one placeholder after the other would have put the number in all three
    // places.
    QTest::newRow("every occurrence") << "%name, %name: %egn"
                                      << "Иван %egn, Иван %egn: 8001011234\n";
    // Whatever the order of the table, the longer name is never read as the
    // shorter one followed by letters.
    QTest::newRow("longest name first") << "%datesale / %date / %dates"
                                        << "16.12.2026 / 02.03.2026 / 02.03.2026s\n";
    // A percent sign that starts no known name is ordinary text, so "100%" needs no special
    // spelling in a template.
    QTest::newRow("a lone sign and unknown names stay") << "100% %other %"
                                                        << "100% %other %\n";
    // Escapes the same four characters here as the one-by-one way does: the angle brackets, the
    // ampersand and the quote.
    QTest::newRow("escaped like replace()") << "<b>%client</b>"
                                            << "<b>&lt;i&gt;Петров &amp; син &quot;ООД&quot;&lt;/i&gt;</b>\n";
    QTest::newRow("over lines") << "%name\n%date\n"
                                << "Иван %egn\n02.03.2026\n";
}

void TestTemplate::replaceAtOnce()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    DocumentTemplate document(text);
    // A name that holds another placeholder's text, and the short date
    // before the long one.
    document.replaceAtOnce(DocumentTemplate::Values { { QStringLiteral("%name"), QStringLiteral("Иван %egn") },
        { QStringLiteral("%date"), QStringLiteral("02.03.2026") },
        { QStringLiteral("%egn"), QStringLiteral("8001011234") },
        { QStringLiteral("%datesale"), QStringLiteral("16.12.2026") },
        { QStringLiteral("%client"), QStringLiteral("<i>Петров & син \"ООД\"</i>") } });
    // In the second row "%datesale" takes the longest name that fits, while "%dates" fits only
    // "%date" and keeps its "s".
    QCOMPARE(document.text(), expected);
}

void TestTemplate::replaceAtOnceWithHtml()
{
    // The advertising goes in as written, in the same pass: the text it
    // brings is not searched, nor is it taken by a later placeholder.
    DocumentTemplate document(QStringLiteral("<p>%adv</p><p>%name</p>"));
    // The first list is escaped and the second goes in as written. "%adv" brings a new "%name"
    // into the text, placed before the real one, where a second pass would have filled it.
    document.replaceAtOnce({ { QStringLiteral("%name"), QStringLiteral("<i>") } },
        { { QStringLiteral("%adv"), QStringLiteral("<b>%name</b>") } });
    // The "%name" from the advertising is still there, and the real one has become the escaped
    // "<i>".
    QCOMPARE(document.text(), QStringLiteral("<p><b>%name</b></p><p>&lt;i&gt;</p>\n"));
}

// With the logo off, the lines between the first pair of markers go and the title is centred. With
// it on, the advertising is cut to the number of lines the layout allows, escaped and joined with
// br tags. The title placeholders are filled in either case.
void TestTemplate::logo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("print");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("advertising");
    QTest::addColumn<QString>("expected");

    const QString withLogo = logoTemplate();
    // What is left of logoTemplate() without the logo: the marker lines stay, and the title gets
    // "center" and "auto" instead of "left" and "85px".
    const QString withoutBlock = lines({ "<html><body>", "<!-- begin of the logo -->", "<!-- end of the logo -->",
        "<h1 style=\"text-align:center;height:auto\">%servicename</h1>", "</body></html>" });

    // Logo off.
    QTest::newRow("off: block removed, markers stay") << withLogo << false << true << eightLines << withoutBlock;
    // "%logoalign" keeps its place here: with the logo off it is expected to vanish with the
    // block, and it is not filled outside of one.
    QTest::newRow("off: template without logo markers")
        << lines({ "<h1 style=\"text-align:%titlealign;height:%titleheight\">%servicename</h1>", "<p>%logoalign</p>" })
        << false << false << "Реклама"
        << lines({ "<h1 style=\"text-align:center;height:auto\">%servicename</h1>", "<p>%logoalign</p>" });
    // Nothing lies between the markers, so no line may go, above all not the end marker itself.
    QTest::newRow("off: end marker right after begin")
        << lines({ "a", "<!-- begin of the logo -->", "<!-- end of the logo -->", "%titlealign" }) << false << false
        << "" << lines({ "a", "<!-- begin of the logo -->", "<!-- end of the logo -->", "center" });
    // Without an end there is no telling how far the block reaches, so nothing is removed, yet the
    // title height is still filled in.
    QTest::newRow("off: end marker missing")
        << lines({ "<!-- begin of the logo -->", "<img src=\"logo.jpg\">", "%titleheight" }) << false << false << ""
        << lines({ "<!-- begin of the logo -->", "<img src=\"logo.jpg\">", "auto" });
    // An end marker above the begin marker does not close a block, and the line between the two
    // stays.
    QTest::newRow("off: end marker above begin")
        << lines({ "<!-- end of the logo -->", "x", "<!-- begin of the logo -->", "y" }) << false << false << ""
        << lines({ "<!-- end of the logo -->", "x", "<!-- begin of the logo -->", "y" });
    // Here the block is taken to start with the first line: "<html>" and the image line go, and
    // the end marker becomes the top of the text.
    QTest::newRow("off: begin marker missing counts from the top")
        << lines({ "<html>", "<img src=\"logo.jpg\">", "<!-- end of the logo -->", "<p>%titlealign</p>" }) << false
        << false << "" << lines({ "<!-- end of the logo -->", "<p>center</p>" });
    // The second block keeps its line "2", so the removal stops at the first end marker and is not
    // repeated.
    QTest::newRow("off: only the first block goes")
        << lines({ "<!-- begin of the logo -->", "1", "<!-- end of the logo -->", "<!-- begin of the logo -->", "2",
               "<!-- end of the logo -->" })
        << false << false << ""
        << lines({ "<!-- begin of the logo -->", "<!-- end of the logo -->", "<!-- begin of the logo -->", "2",
               "<!-- end of the logo -->" });
    // Removal works on whole lines between the marker lines. The div that opens on one marker line
    // and closes on the other therefore stays balanced.
    QTest::newRow("off: markers share a line with other markup")
        << lines({ "<div><!-- begin of the logo -->", "<img src=\"logo.jpg\">", "<!-- end of the logo --></div>" })
        << false << false << "" << lines({ "<div><!-- begin of the logo -->", "<!-- end of the logo --></div>" });

    // Logo on.
    QTest::newRow("on, left: eight lines give six")
        << withLogo << true << true << eightLines << logoPage("left", "1<br>2<br>3<br>4<br>5<br>6");
    // Without "left" the logo does not float, and the advertising gets three lines instead of six.
    QTest::newRow("on, top: eight lines give three")
        << withLogo << true << false << eightLines << logoPage("none", "1<br>2<br>3");
    QTest::newRow("on: fewer lines than allowed")
        << withLogo << true << true << "Ремонт\nПродажба" << logoPage("left", "Ремонт<br>Продажба");
    // The empty advertising still replaces its placeholder, so an empty div remains and no
    // "%self-advertising" is printed.
    QTest::newRow("on: empty advertising") << withLogo << true << true << "" << logoPage("left", "");
    // An empty first line is dropped and not turned into a leading br tag, unlike the one in the
    // middle in the next row.
    QTest::newRow("on: first line empty") << withLogo << true << true << "\nВтори ред" << logoPage("left", "Втори ред");
    // An empty line between two others is kept as spacing, which gives two br tags in a row.
    QTest::newRow("on: empty line in the middle")
        << withLogo << true << true << "A\n\nC" << logoPage("left", "A<br><br>C");
    // CR LF is one break here as well, and the break at the very end must not add an empty line:
    // two lines come out, below the limit of three.
    QTest::newRow("on: break after the last line") << withLogo << true << false << "A\r\nB\r\n"
                                                   << logoPage("none", "A<br>B");
    QTest::newRow("on: advertising is plain text")
        << withLogo << true << true << "<b>Ремонт</b> & <i>продажба</i>"
        << logoPage("left", "&lt;b&gt;Ремонт&lt;/b&gt; &amp; &lt;i&gt;продажба&lt;/i&gt;");
    // The percent sign is written as "&#37;", which prints the same but can no longer begin a
    // placeholder when the document's values are filled in later.
    QTest::newRow("on: a percent is no placeholder")
        << withLogo << true << true << "Ремонт GSM %egn 100%" << logoPage("left", "Ремонт GSM &#37;egn 100&#37;");
}

void TestTemplate::logo()
{
    QFETCH(QString, text);
    QFETCH(bool, print);
    QFETCH(bool, left);
    QFETCH(QString, advertising);
    QFETCH(QString, expected);

    DocumentTemplate document(text);
    // The limit the service documents use, set as in a real print, before anything is filled in.
    document.setValueLimit(DocumentTemplate::serviceValueLimit);
    document.applyLogo(logoSettings(print, left, advertising));
    QCOMPARE(document.text(), expected);
    // The document's own values come after: nothing the advertising brought is taken for a placeholder.
    document.replaceAtOnce({ { QStringLiteral("%egn"), QStringLiteral("8001011234") } });
    // The row with "%egn" in its advertising is the one that could fail here; the templates
    // themselves have no such placeholder.
    QVERIFY(!document.text().contains(QStringLiteral("8001011234")));
}

void TestTemplate::copySheet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("printLogo");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QString>("expected");

    // One sheet with a logo line, and the marker in front of which the second sheet is to go.
    const QString contract = lines({ "<body>", "<!-- begin of the sheet -->", "<img src=\"logo.jpg\">",
        "<p>Договор № 12</p>", "<!-- end of the sheet -->", "<!-- end of the document -->", "</body>" });

    QTest::newRow("sheet twice") << contract << true << true
                                 << lines({ "<body>", "<!-- begin of the sheet -->", "<img src=\"logo.jpg\">",
                                        "<p>Договор № 12</p>", "<!-- end of the sheet -->",
                                        "<!-- begin of the sheet -->", "<img src=\"logo.jpg\">", "<p>Договор № 12</p>",
                                        "<!-- end of the sheet -->", "<!-- end of the document -->", "</body>" });
    // The logo line is removed before copying, so neither the first sheet nor its copy shows it.
    // The test settings for this row differ from the first one in nothing else.
    QTest::newRow("without the logo its line goes from both")
        << contract << false << true
        << lines({ "<body>", "<!-- begin of the sheet -->", "<p>Договор № 12</p>", "<!-- end of the sheet -->",
               "<!-- begin of the sheet -->", "<p>Договор № 12</p>", "<!-- end of the sheet -->",
               "<!-- end of the document -->", "</body>" });
    QTest::newRow("end of document missing: copy at the top")
        << lines({ "<!-- begin of the sheet -->", "S", "<!-- end of the sheet -->" }) << true << true
        << lines({ "<!-- begin of the sheet -->", "S", "<!-- end of the sheet -->", "<!-- begin of the sheet -->", "S",
               "<!-- end of the sheet -->" });
    // The line is split at the marker: "<div>" stays in front and runs straight into the copy's
    // first line, while the marker with "</div>" moves to a line of its own after the copy.
    QTest::newRow("end of document inside a line")
        << lines({ "<!-- begin of the sheet -->", "<!-- end of the sheet -->",
               "<div><!-- end of the document --></div>" })
        << true << true
        << lines({ "<!-- begin of the sheet -->", "<!-- end of the sheet -->", "<div><!-- begin of the sheet -->",
               "<!-- end of the sheet -->", "<!-- end of the document --></div>" });
    // Without both sheet markers there is nothing to copy. The text is returned unchanged and the
    // caller learns of it through the result.
    QTest::newRow("begin marker missing")
        << lines({ "<p>S</p>", "<!-- end of the sheet -->", "<!-- end of the document -->" }) << true << false
        << lines({ "<p>S</p>", "<!-- end of the sheet -->", "<!-- end of the document -->" });
    QTest::newRow("end marker missing")
        << lines({ "<!-- begin of the sheet -->", "<p>S</p>", "<!-- end of the document -->" }) << true << false
        << lines({ "<!-- begin of the sheet -->", "<p>S</p>", "<!-- end of the document -->" });
}

void TestTemplate::copySheet()
{
    QFETCH(QString, text);
    QFETCH(bool, printLogo);
    QFETCH(bool, copied);
    QFETCH(QString, expected);

    ScriptedPrompt prompt;
    DocumentTemplate document(text);
    // The logo position is fixed, since copying depends only on whether the logo is printed.
    QCOMPARE(document.copySheet(logoSettings(printLogo, true)), copied);
    QCOMPARE(document.text(), expected);
    // A sheet that could not be copied is reported with exactly one message; a successful copy
    // shows none.
    QCOMPARE(prompt.texts(), copied ? QStringList() : QStringList { QStringLiteral("Error") });
}

// The header is copied without its markers, unlike the sheet in copySheet(). The second copy
// therefore holds just the lines in between, and the text keeps a single pair of header markers.
void TestTemplate::secondHeader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("filled header repeated")
        << lines({ "<!-- begin of the header -->", "<h1>%servicename</h1>", "<p>№ %nomer</p>",
               "<!-- end of the header -->", "<p>body</p>", "<!-- insert second header before this line -->",
               "<p>body</p>" })
        << lines({ "<!-- begin of the header -->", "<h1>Сервиз &amp; Ко</h1>", "<p>№ 42</p>",
               "<!-- end of the header -->", "<p>body</p>", "<h1>Сервиз &amp; Ко</h1>", "<p>№ 42</p>",
               "<!-- insert second header before this line -->", "<p>body</p>" });
    // As with the sheet, the copy goes in at the marker and not at the start of its line, so "H"
    // ends up inside the div.
    QTest::newRow("insertion marker inside a line")
        << lines({ "<!-- begin of the header -->", "H", "<!-- end of the header -->",
               "<div><!-- insert second header before this line --></div>" })
        << lines({ "<!-- begin of the header -->", "H", "<!-- end of the header -->", "<div>H",
               "<!-- insert second header before this line --></div>" });
    // With nowhere marked for it, the copy goes to the very top, ahead of the lines above the
    // header too.
    QTest::newRow("insertion marker missing: copy at the top")
        << lines({ "<p>top</p>", "<!-- begin of the header -->", "H", "<!-- end of the header -->" })
        << lines({ "H", "<p>top</p>", "<!-- begin of the header -->", "H", "<!-- end of the header -->" });
    // No header is found, so nothing is copied, but the values filled in before remain.
    QTest::newRow("header markers missing")
        << lines({ "<h1>%servicename</h1>", "<!-- insert second header before this line -->" })
        << lines({ "<h1>Сервиз &amp; Ко</h1>", "<!-- insert second header before this line -->" });
    // A header without lines adds none: not even an empty line may appear at the insertion marker.
    QTest::newRow("empty header") << lines({ "<!-- begin of the header -->", "<!-- end of the header -->",
        "<!-- insert second header before this line -->" })
                                  << lines({ "<!-- begin of the header -->", "<!-- end of the header -->",
                                         "<!-- insert second header before this line -->" });
}

void TestTemplate::secondHeader()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    ScriptedPrompt prompt;
    DocumentTemplate document(text);
    // The values go in first, so the copy already carries them, including the escaped "&amp;",
    // which must not be escaped a second time.
    document.replace(QStringLiteral("%servicename"), QStringLiteral("Сервиз & Ко"));
    document.replace(QStringLiteral("%nomer"), QStringLiteral("42"));
    document.copySecondHeader();
    QCOMPARE(document.text(), expected);
    // A template without a header to copy is an ordinary case here, so no row may bring up a
    // message, in contrast to copySheet().
    QVERIFY(prompt.calls().isEmpty());
}

// copyBlock() passes the copied text through a function before inserting it. The original block
// must stay as it was.
void TestTemplate::copyBlockAdjustsOnlyTheCopy()
{
    DocumentTemplate document(lines({ "<!-- begin of the sheet -->", "<b>ОРИГИНАЛ</b>", "<!-- end of the sheet -->",
        "<!-- end of the invoice -->" }));
    // The function gets the text as const and returns the version to insert, hence the QString
    // made from it before remove() changes anything. The insertion marker is given by the caller
    // and need not be the one copySheet() uses.
    const bool copied = document.copyBlock(TemplateMarkers::sheetBegin, TemplateMarkers::sheetEnd,
        DocumentTemplate::Bounds::WithMarkers, QStringLiteral("<!-- end of the invoice -->"),
        [](const QString &copy) { return QString(copy).remove(QStringLiteral("ОРИГИНАЛ")); });
    QVERIFY(copied);
    // The word is still in the first sheet, while the copy has an empty b element at that place.
    // The markers are part of the copy because WithMarkers was asked for.
    QCOMPARE(document.text(),
        lines({ "<!-- begin of the sheet -->", "<b>ОРИГИНАЛ</b>", "<!-- end of the sheet -->",
            "<!-- begin of the sheet -->", "<b></b>", "<!-- end of the sheet -->", "<!-- end of the invoice -->" }));
}

void TestTemplate::removeLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("expected");

    // The line with the marker is the first of the five: the div, "1", "2", "3" and the closing
    // tag go, and "a" and "b" are left.
    QTest::newRow("five lines from the marker")
        << lines({ "a", "<div id=\"id_message\" class=\"m\">", "1", "2", "3", "</div>", "b" }) << true
        << lines({ "a", "b" });
    // Only two of the five lines exist. Those two go, and the result is still true, because it
    // tells that the marker was found.
    QTest::newRow("fewer lines left than asked")
        << lines({ "a", "<div id=\"id_message\">", "1" }) << true << lines({ "a" });
    QTest::newRow("marker missing") << lines({ "a", "<div id=\"other\">", "b" }) << false
                                    << lines({ "a", "<div id=\"other\">", "b" });
}

void TestTemplate::removeLines()
{
    QFETCH(QString, text);
    QFETCH(bool, removed);
    QFETCH(QString, expected);

    DocumentTemplate document(text);
    // The marker stops before the end of the tag, so it matches the div with a class attribute as
    // well as the one without. The closing quote keeps it from matching a longer id.
    QCOMPARE(document.removeLines(QStringLiteral("<div id=\"id_message\""), 5), removed);
    QCOMPARE(document.text(), expected);
}

// The lines between the markers are a pattern written out once per row of values, in the order of
// the list. The markers themselves stay in the text.
void TestTemplate::repeatBetween_data()
{
    using Values = DocumentTemplate::Values;
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Values>>("rows");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("expected");

    // The pattern spans two lines, so a row has to repeat them together and not line by line.
    const QString table = lines({ "<table>", "<!-- begin of the list of stocks -->", "<tr><td>%no</td>",
        "<td>%stockitem</td></tr>", "<!-- end of the list of stocks -->", "</table>" });
    // Each row of values fills both placeholders, also in the tests whose pattern uses only "%no".
    const auto row = [](const char *no, const char *item) {
        return Values { { QStringLiteral("%no"), QString::fromUtf8(no) },
            { QStringLiteral("%stockitem"), QString::fromUtf8(item) } };
    };

    QTest::newRow("three rows in order") << table
                                         << QList<Values> { row("1", "Дисплей"), row("2", "Батерия"), row("3", "Труд") }
                                         << true
                                         << lines({ "<table>", "<!-- begin of the list of stocks -->", "<tr><td>1</td>",
                                                "<td>Дисплей</td></tr>", "<tr><td>2</td>", "<td>Батерия</td></tr>",
                                                "<tr><td>3</td>", "<td>Труд</td></tr>",
                                                "<!-- end of the list of stocks -->", "</table>" });
    QTest::newRow("row values escaped") << table << QList<Values> { row("1", "Cable <USB> & charger") } << true
                                        << lines({ "<table>", "<!-- begin of the list of stocks -->", "<tr><td>1</td>",
                                               "<td>Cable &lt;USB&gt; &amp; charger</td></tr>",
                                               "<!-- end of the list of stocks -->", "</table>" });
    // Each row is filled in one pass. Replacing one name after the other would turn the typed
    // "50%no" into "501" or put the item into itself.
    QTest::newRow("an item with a placeholder's text prints as typed")
        << table << QList<Values> { row("1", "Смазка 50%no %stockitem") } << true
        << lines({ "<table>", "<!-- begin of the list of stocks -->", "<tr><td>1</td>",
               "<td>Смазка 50%no %stockitem</td></tr>", "<!-- end of the list of stocks -->", "</table>" });
    // A document whose sheet was copied before has the list twice. Each block is filled from its
    // own pattern, so the italic and the bold version both get all rows.
    QTest::newRow("every block: a sheet and its copy")
        << lines({ "<!-- begin of the list of stocks -->", "<i>%no</i>", "<!-- end of the list of stocks -->", "<hr>",
               "<!-- begin of the list of stocks -->", "<b>%no</b>", "<!-- end of the list of stocks -->" })
        << QList<Values> { row("1", "x"), row("2", "y") } << true
        << lines({ "<!-- begin of the list of stocks -->", "<i>1</i>", "<i>2</i>", "<!-- end of the list of stocks -->",
               "<hr>", "<!-- begin of the list of stocks -->", "<b>1</b>", "<b>2</b>",
               "<!-- end of the list of stocks -->" });
    // An empty list still counts as done: the pattern is removed, so no bare "%no" gets printed.
    QTest::newRow("no rows") << table << QList<Values> {} << true
                             << lines({ "<table>", "<!-- begin of the list of stocks -->",
                                    "<!-- end of the list of stocks -->", "</table>" });
    // With a marker missing the result is false and the pattern stays as it was, placeholders
    // included.
    QTest::newRow("end marker missing") << lines({ "<!-- begin of the list of stocks -->", "<tr>%no</tr>" })
                                        << QList<Values> { row("1", "x") } << false
                                        << lines({ "<!-- begin of the list of stocks -->", "<tr>%no</tr>" });
}

void TestTemplate::repeatBetween()
{
    using Values = DocumentTemplate::Values;
    QFETCH(QString, text);
    // QFETCH needs the very type the column was declared with, so both functions use the same
    // alias.
    QFETCH(QList<Values>, rows);
    QFETCH(bool, done);
    QFETCH(QString, expected);

    DocumentTemplate document(text);
    QCOMPARE(document.repeatBetween(QStringLiteral("<!-- begin of the list of stocks -->"),
                 QStringLiteral("<!-- end of the list of stocks -->"), rows),
        done);
    QCOMPARE(document.text(), expected);
}

// What is repeated is the text between the body tags, with a break element on a line of its own
// between two copies. The number of copies is the total, the first one included.
void TestTemplate::repeatOnNewPages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("expected");

    // Names the break in both its current and its older CSS form, for engines that know just one
    // of them.
    const char *pageBreak = "<div style=\"break-before: page; page-break-before: always\"></div>";
    // The body's text begins and ends with a line break, and the break element adds one on each
    // side. That is where the empty lines around it come from.
    QTest::newRow("the body twice, the head once")
        << lines({ "<html><head><style>p{}</style></head>", "<body class=\"a4\">", "<p>протокол</p>", "</body>",
               "</html>" })
        << 2
        << lines({ "<html><head><style>p{}</style></head>", "<body class=\"a4\">", "<p>протокол</p>", "", pageBreak, "",
               "<p>протокол</p>", "</body>", "</html>" });
    // The tags are found in capitals too. The body has no line breaks of its own here, so no empty
    // lines appear around the page break.
    QTest::newRow("body on one line, in capitals")
        << lines({ "<BODY><p>x</p></BODY>" }) << 2 << lines({ "<BODY><p>x</p>", pageBreak, "<p>x</p></BODY>" });
    // The whole text "<p>x</p>\n" is repeated. It ends with a break but does not start with one,
    // so an empty line stands before each page break and none after. Three copies need two breaks.
    QTest::newRow("no body: the whole text")
        << lines({ "<p>x</p>" }) << 3 << lines({ "<p>x</p>", "", pageBreak, "<p>x</p>", "", pageBreak, "<p>x</p>" });
    // A single copy gets no page break, which would otherwise print an empty page.
    QTest::newRow("one copy: as it was") << lines({ "<body><p>x</p></body>" }) << 1
                                         << lines({ "<body><p>x</p></body>" });
}

void TestTemplate::repeatOnNewPages()
{
    QFETCH(QString, text);
    QFETCH(int, copies);
    QFETCH(QString, expected);

    DocumentTemplate document(text);
    document.repeatOnNewPages(copies);
    QCOMPARE(document.text(), expected);
}

// No GUI application object is created, so these tests run without a display.
QTEST_GUILESS_MAIN(TestTemplate)
#include "test_template.moc"
