/*
 * Checks how bytes become text lines: how the encoding is picked from a leading byte order mark,
 * how line ends split the text, how a NUL stops reading, how odd UTF-16 bytes and bad UTF-8 are
 * handled, how the default code page round-trips, how lines load from the test data folder, and
 * how findLine matches lines under a chosen locale. Most slots are data-driven: each `_data`
 * function adds rows, and the slot of the same name fetches one row at a time and compares it with
 * what the library returns. findLine changes the process-wide default locale, and cleanup puts the
 * system locale back after each run.
 */
#include "base/codepage.h"
#include "base/kalidorerror.h"
#include "table/textlines.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// Registering the enum is what lets it serve as a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(TextEncoding)

class TestTextLines : public QObject {
    Q_OBJECT

private slots:
    void decodeLines_data();
    void decodeLines();
    void droppedOddByte_data();
    void droppedOddByte();
    void strictUtf8_data();
    void strictUtf8();
    void defaultCodePageRoundTrip();
    void encodeDefaultCodePage_data();
    void encodeDefaultCodePage();
    void loadLines_data();
    void loadLines();
    void loadLinesFails_data();
    void loadLinesFails();
    void findLine_data();
    void findLine();
    void cleanup();
};

namespace {

// Converting each value through char lets bytes above 0x7F be listed as plain numbers.
QByteArray bytes(std::initializer_list<unsigned char> values)
{
    QByteArray result;
    for (const unsigned char value : values)
        result.append(char(value));
    return result;
}

// Writes each UTF-16 code unit low byte first, with no mark; for example 'N' (0x004E) becomes 4E
// 00, and a surrogate pair goes out as its two units.
QByteArray utf16LE(QStringView text)
{
    QByteArray result;
    for (const QChar unit : text) {
        result.append(char(unit.unicode() & 0xFF));
        result.append(char(unit.unicode() >> 8));
    }
    return result;
}

// Writes high byte first, so 'N' becomes 00 4E.
QByteArray utf16BE(QStringView text)
{
    QByteArray result;
    for (const QChar unit : text) {
        result.append(char(unit.unicode() >> 8));
        result.append(char(unit.unicode() & 0xFF));
    }
    return result;
}

// The decoder picks its encoding from these marks at the very start of the input; input with none
// falls back to the default code page.
const QByteArray utf8Mark = bytes({ 0xEF, 0xBB, 0xBF });
const QByteArray utf16LEMark = bytes({ 0xFF, 0xFE });
const QByteArray utf16BEMark = bytes({ 0xFE, 0xFF });

// The folder macro is joined to the literal at compile time, so it has to expand to a string
// literal.
QString dataPath(const QString &name)
{
    return QStringLiteral(KALIDOR_TEST_DATA "/table/") + name;
}

} // namespace

void TestTextLines::decodeLines_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("stoppedAtNul");

    const auto cp = TextEncoding::DefaultCodePage;
    const QString header = QStringLiteral("Name\tL*\ta*\tb*");

    // With no text at all there are no lines, yet a mark alone still sets the encoding it names.
    QTest::newRow("empty") << QByteArray() << QStringList() << cp << false;
    QTest::newRow("only a UTF-8 mark") << utf8Mark << QStringList() << TextEncoding::Utf8 << false;
    QTest::newRow("only a UTF-16LE mark")
        << utf16LEMark << QStringList() << TextEncoding::Utf16LE << false;
    QTest::newRow("only a UTF-16BE mark")
        << utf16BEMark << QStringList() << TextEncoding::Utf16BE << false;

    // CR LF, a lone CR and a lone LF each end one line, while LF followed by CR counts as two
    // ends, leaving an empty line between them.
    QTest::newRow("CR LF") << QByteArray("A\r\nB") << QStringList { "A", "B" } << cp << false;
    QTest::newRow("lone CR") << QByteArray("A\rB") << QStringList { "A", "B" } << cp << false;
    QTest::newRow("lone LF") << QByteArray("A\nB") << QStringList { "A", "B" } << cp << false;
    QTest::newRow("LF CR is two ends")
        << QByteArray("A\n\rB") << QStringList { "A", "", "B" } << cp << false;
    QTest::newRow("CR CR") << QByteArray("A\r\rB") << QStringList { "A", "", "B" } << cp << false;
    QTest::newRow("CR LF twice") << QByteArray("A\r\n\r\nB") << QStringList { "A", "", "B" } << cp
                                 << false;
    QTest::newRow("mixed ends") << QByteArray("A\rB\nC\r\nD") << QStringList { "A", "B", "C", "D" }
                                << cp << false;
    // The final line end adds no empty line after it, but in "A\n\n" only the last end is dropped,
    // so one empty line remains.
    QTest::newRow("trailing CR LF") << QByteArray("A\r\n") << QStringList { "A" } << cp << false;
    QTest::newRow("trailing CR") << QByteArray("A\r") << QStringList { "A" } << cp << false;
    QTest::newRow("trailing LF") << QByteArray("A\n") << QStringList { "A" } << cp << false;
    QTest::newRow("trailing blank line")
        << QByteArray("A\n\n") << QStringList { "A", "" } << cp << false;
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList { "" } << cp << false;
    QTest::newRow("leading line end")
        << QByteArray("\nA") << QStringList { "", "A" } << cp << false;
    QTest::newRow("spaces and tabs kept")
        << QByteArray(" A\t \r\n") << QStringList { " A\t " } << cp << false;

    // A NUL ends decoding: the line it cuts off keeps its text before the NUL, later lines are
    // dropped, and stoppedAtNul is set. The explicit length keeps bytes after the embedded NUL in
    // the array.
    QTest::newRow("NUL in the third line") << QByteArray("one\r\ntwo\r\nth\0ree\r\nfour\r\n", 21)
                                           << QStringList { "one", "two", "th" } << cp << true;
    // A line cut by a NUL is kept only when some text precedes the NUL, so this input yields no
    // lines.
    QTest::newRow("NUL first") << QByteArray("\0A\r\n", 4) << QStringList() << cp << true;
    QTest::newRow("NUL after a line end")
        << QByteArray("A\r\n\0B", 5) << QStringList { "A" } << cp << true;
    // In UTF-16 the NUL is a zero code unit, meaning two zero bytes, not a single zero byte.
    QTest::newRow("UTF-16LE, NUL in the third line")
        << utf16LEMark + utf16LE(u"one\ntwo\nth") + QByteArray(2, '\0') + utf16LE(u"ree\n")
        << QStringList { "one", "two", "th" } << TextEncoding::Utf16LE << true;

    // Without a mark bytes follow Windows-1252: 0x80 becomes the euro sign and 0x9F becomes Ÿ. The
    // five bytes that code page leaves unassigned (81, 8D, 8F, 90, 9D) become the C1 controls of
    // the same value.
    QTest::newRow("default code page, upper half")
        << bytes({ 0x80, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x9F, 0xA0, 0xE9, 0xFF })
        << QStringList { QStringLiteral(
               u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u00A0\u00E9\u00FF") }
        << cp << false;
    // With no mark, C3 A9 is read as two code page characters, Ã and ©, not as é.
    QTest::newRow("UTF-8 without a mark is read byte by byte")
        << QByteArray("KALIDOR Caf\xC3\xA9")
        << QStringList { QStringLiteral(u"KALIDOR Caf\u00C3\u00A9") } << cp << false;
    // The first two bytes are 4E 00, so the second byte is already a NUL: only "N" survives, and
    // the NUL flag is set.
    QTest::newRow("UTF-16LE without a mark stops at its first zero byte")
        << utf16LE(header) << QStringList { "N" } << cp << true;

    QTest::newRow("UTF-8") << utf8Mark
            + QByteArray("Name\r\nKALIDOR Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80")
                           << QStringList { "Name",
                                  QStringLiteral(u"KALIDOR Caf\u00E9 \u20AC \U0001F600") }
                           << TextEncoding::Utf8 << false;
    // Only the first mark is consumed; the second one decodes as the text character U+FEFF.
    QTest::newRow("UTF-8, a second mark is text")
        << utf8Mark + utf8Mark + QByteArray("A") << QStringList { QStringLiteral(u"\uFEFFA") }
        << TextEncoding::Utf8 << false;

    // The emoji is a surrogate pair, so these rows check that pairs come through whole in both
    // byte orders.
    const QString wide = QStringLiteral(u"KALIDOR \u00E9\u20AC\U0001F600\r\n") + header;
    QTest::newRow("UTF-16LE") << utf16LEMark + utf16LE(wide)
                              << QStringList { QStringLiteral(u"KALIDOR \u00E9\u20AC\U0001F600"),
                                     header }
                              << TextEncoding::Utf16LE << false;
    QTest::newRow("UTF-16BE") << utf16BEMark + utf16BE(wide)
                              << QStringList { QStringLiteral(u"KALIDOR \u00E9\u20AC\U0001F600"),
                                     header }
                              << TextEncoding::Utf16BE << false;
    // A UTF-16 input with an odd length loses its last byte without error; droppedOddByte reports
    // this.
    QTest::newRow("UTF-16LE, odd last byte dropped")
        << utf16LEMark + utf16LE(u"AB") + QByteArray("C") << QStringList { "AB" }
        << TextEncoding::Utf16LE << false;
    QTest::newRow("UTF-16BE, odd last byte dropped")
        << utf16BEMark + utf16BE(u"AB") + QByteArray("C") << QStringList { "AB" }
        << TextEncoding::Utf16BE << false;
    // In UTF-16 an unpaired surrogate is kept as it is, whereas an encoded surrogate in UTF-8 is
    // an error.
    QTest::newRow("UTF-16LE, unpaired surrogate kept")
        << utf16LEMark + bytes({ 0x41, 0x00, 0x3D, 0xD8, 0x42, 0x00 })
        << QStringList { QString(QChar(u'A')) + QChar(0xD83D) + QChar(u'B') }
        << TextEncoding::Utf16LE << false;
    // The same line-end rules apply to UTF-16 code units, so LF followed by CR again yields an
    // empty line.
    QTest::newRow("UTF-16BE, mixed line ends")
        << utf16BEMark + utf16BE(u"A\r\nB\n\rC\rD") << QStringList { "A", "B", "", "C", "D" }
        << TextEncoding::Utf16BE << false;
}

void TestTextLines::decodeLines()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, lines);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, stoppedAtNul);

    // The scope operator calls the free function rather than this slot of the same name.
    const LoadedLines loaded = ::decodeLines(input);
    QCOMPARE(loaded.lines, lines);
    QCOMPARE(loaded.encoding, encoding);
    QCOMPARE(loaded.stoppedAtNul, stoppedAtNul);
}

void TestTextLines::droppedOddByte_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("dropped");

    QTest::newRow("UTF-16LE, odd") << utf16LEMark + utf16LE(u"A\r\n") + QByteArray("B") << true;
    // The mark is followed by a single byte, which is half a code unit.
    QTest::newRow("UTF-16BE, odd") << utf16BEMark + QByteArray("N") << true;
    QTest::newRow("UTF-16LE, even") << utf16LEMark + utf16LE(u"AB") << false;
    QTest::newRow("UTF-16BE, mark alone") << utf16BEMark << false;
    // Without a UTF-16 mark there are no code units to cut in half.
    QTest::newRow("code page, odd") << QByteArray("ABC") << false;
    QTest::newRow("UTF-8, even") << utf8Mark + QByteArray("A") << false;
}

void TestTextLines::droppedOddByte()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, dropped);

    QCOMPARE(::decodeLines(input).droppedOddByte, dropped);
}

void TestTextLines::strictUtf8_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("offset");

    // Offsets count from the start of the file, mark included.
    QTest::newRow("invalid byte FF") << utf8Mark + bytes({ 'A', 0xFF, 'B' }) << 4;
    // Offsets count the three mark bytes, so the 0x80 after "AB" sits at 3 + 2 = 5.
    QTest::newRow("lone continuation byte") << utf8Mark + bytes({ 'A', 'B', 0x80 }) << 5;
    QTest::newRow("sequence cut off at the end") << utf8Mark + bytes({ 'A', 0xC3 }) << 4;
    // The offset reported is where the cut-off sequence starts (4), not the CR that interrupts it.
    QTest::newRow("sequence cut off before a line end")
        << utf8Mark + bytes({ 'A', 0xE2, 0x82, '\r', '\n' }) << 4;
    QTest::newRow("overlong encoding") << utf8Mark + bytes({ 0xC0, 0x80 }) << 3;
    QTest::newRow("encoded surrogate") << utf8Mark + bytes({ 'x', 0xED, 0xA0, 0x80 }) << 4;
    QTest::newRow("beyond U+10FFFF") << utf8Mark + bytes({ 0xF4, 0x90, 0x80, 0x80 }) << 3;
    // Traced: mark 3 + "Name\r\n" 6 = 9, "KALIDOR " 8 = 17, C3 A9 2 = 19, CR LF 2 = 21, "KALIDOR "
    // 8 = 29, which is where the lone E9 stands.
    QTest::newRow("error in a later line")
        << utf8Mark + QByteArray("Name\r\nKALIDOR \xC3\xA9\r\nKALIDOR \xE9\r\n") << 29;
}

// The trailing space in the expected text keeps offset 4 from matching a message that says 40.
void TestTextLines::strictUtf8()
{
    QFETCH(QByteArray, input);
    QFETCH(int, offset);

    try {
        ::decodeLines(input);
        QFAIL("invalid UTF-8 after a UTF-8 mark was accepted");
    } catch (const KalidorError &error) {
        QVERIFY2(error.text().contains(QStringLiteral("byte offset %1 ").arg(offset)),
            qPrintable(error.text()));
    }
}

// Each of the 255 non-zero bytes must decode to exactly one UTF-16 unit, which the size check
// confirms, and must encode back to the same byte.
void TestTextLines::defaultCodePageRoundTrip()
{
    QByteArray all;
    for (int byte = 1; byte < 256; ++byte)
        all.append(char(byte));
    const QString text = DefaultCodePage::decode(all);
    QCOMPARE(text.size(), all.size());
    QCOMPARE(DefaultCodePage::encode(text), all);

    // Through the loader too: every byte but NUL and the line ends survives a load.
    QByteArray line = all;
    // CR and LF each occur once in the array; removing them keeps each line whole so it can be
    // compared byte for byte.
    line.remove(line.indexOf('\r'), 1);
    line.remove(line.indexOf('\n'), 1);
    const LoadedLines loaded = ::decodeLines(line + "\r\n" + line);
    QCOMPARE(loaded.lines.size(), 2);
    QCOMPARE(DefaultCodePage::encode(loaded.lines.at(1)), line);
}

void TestTextLines::encodeDefaultCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("ASCII") << QStringLiteral("Name\tL*") << QByteArray("Name\tL*");
    QTest::newRow("Windows-1252 upper range")
        << QStringLiteral(u"\u20AC\u201A\u0178\u017E") << bytes({ 0x80, 0x82, 0x9F, 0x9E });
    QTest::newRow("unassigned bytes' control characters") << QStringLiteral(
        u"\u0081\u008D\u008F\u0090\u009D") << bytes({ 0x81, 0x8D, 0x8F, 0x90, 0x9D });
    // Only the five C1 controls that stand for unassigned bytes encode back; any other C1 control
    // becomes '?'.
    QTest::newRow("other C1 controls are not in the code page")
        << QStringLiteral(u"\u0080\u0082\u009F") << QByteArray("???");
    QTest::newRow("Latin-1 letters")
        << QStringLiteral(u"Caf\u00E9\u00FF") << bytes({ 'C', 'a', 'f', 0xE9, 0xFF });
    QTest::newRow("outside the code page") << QStringLiteral(u"A\u0100\u4E2D") << QByteArray("A??");
    // A surrogate pair is one character outside the code page, so it gives a single '?', not two.
    QTest::newRow("surrogate pair is one character")
        << QStringLiteral(u"A\U0001F600B") << QByteArray("A?B");
    QTest::newRow("unpaired high surrogate")
        << QString(QChar(u'A')) + QChar(0xD83D) + QChar(u'B') << QByteArray("A?B");
    // Each lone surrogate is replaced by its own '?'.
    QTest::newRow("unpaired low surrogate")
        << QString(QChar(0xDE00)) + QChar(0xDE00) << QByteArray("??");
    QTest::newRow("high surrogate at the end") << QString(QChar(0xD83D)) << QByteArray("?");
}

void TestTextLines::encodeDefaultCodePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    QCOMPARE(DefaultCodePage::encode(text), encoded);
}

// The same table is stored in four encodings; the Windows-1252 file has no mark, so it reports the
// default code page.
void TestTextLines::loadLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<TextEncoding>("encoding");

    const QStringList table { QStringLiteral("# KALIDOR reference table"), QString(),
        QStringLiteral("Name\tL*\ta*\tb*"),
        QStringLiteral(u"KALIDOR Caf\u00E9\t62.15\t-3.50\t12.75"),
        QStringLiteral(u"KALIDOR \u20AC Gold\t78.00\t4.25\t60.10") };
    QTest::newRow("UTF-8") << "table-utf8.txt" << table << TextEncoding::Utf8;
    QTest::newRow("UTF-16LE") << "table-utf16le.txt" << table << TextEncoding::Utf16LE;
    QTest::newRow("UTF-16BE") << "table-utf16be.txt" << table << TextEncoding::Utf16BE;
    QTest::newRow("Windows-1252") << "table-cp1252.txt" << table << TextEncoding::DefaultCodePage;
    QTest::newRow("empty file") << "empty.txt" << QStringList() << TextEncoding::DefaultCodePage;
}

void TestTextLines::loadLines()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QFETCH(TextEncoding, encoding);

    const LoadedLines loaded = ::loadLines(dataPath(file));
    QCOMPARE(loaded.lines, lines);
    QCOMPARE(loaded.encoding, encoding);
    QVERIFY(!loaded.stoppedAtNul);
}

void TestTextLines::loadLinesFails_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    // Each failure must name the path and contain the reason, with case ignored.
    QTest::newRow("missing file") << dataPath("no-such-table.txt") << "No such file";
    QTest::newRow("directory") << QStringLiteral(KALIDOR_TEST_DATA "/table") << "it is a folder";
    QTest::newRow("invalid UTF-8 after the mark")
        << dataPath("invalid-utf8.txt") << "byte offset 29 ";
}

void TestTextLines::loadLinesFails()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);

    try {
        ::loadLines(path);
        QFAIL("loading did not fail");
    } catch (const KalidorError &error) {
        QVERIFY2(error.text().contains(path), qPrintable(error.text()));
        QVERIFY2(error.text().contains(reason, Qt::CaseInsensitive), qPrintable(error.text()));
    }
}

// findLine returns the index of the first whole line that equals the sought text with case
// ignored, or -1 when none does; spaces and tabs must match exactly.
void TestTextLines::findLine_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("sought");
    QTest::addColumn<int>("index");

    const QString header = QStringLiteral("Name\tL*\ta*\tb*");
    const QStringList table { "# comment", "", "NAME\tL*\tA*\tB*", header, "KALIDOR 1\t1\t2\t3" };

    // The C locale takes Qt's own comparison, a named one the system's collation.
    for (const QString &locale : { QStringLiteral("C"), QStringLiteral("en_US") }) {
        // addRow puts the locale in each row name so the rows of both locales stay distinct;
        // returning the QTestData reference lets the columns be streamed onto it.
        const auto row = [&locale](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", qPrintable(locale), name);
        };
        // "NAME\tL*\tA*\tB*" at index 2 matches ahead of the exact header at index 3, because the
        // first match wins.
        row("first of two matches in other case") << locale << table << header << 2;
        row("exact line") << locale << table << QStringLiteral("KALIDOR 1\t1\t2\t3") << 4;
        row("index 0") << locale << table << QStringLiteral("# COMMENT") << 0;
        // An empty sought text matches the empty line at index 1.
        row("empty line") << locale << table << QString() << 1;
        row("trailing space differs") << locale << QStringList { header + ' ' } << header << -1;
        row("leading space differs") << locale << QStringList { ' ' + header } << header << -1;
        row("space is no tab") << locale << QStringList { "Name L* a* b*" } << header << -1;
        row("part of a line is no match")
            << locale << QStringList { header + "\tx" } << header << -1;
        // Case folding reaches accented capitals such as É, but accents are not ignored, as the
        // next row shows.
        row("accented capital") << locale << QStringList { "x", QStringLiteral(u"CAF\u00C9") }
                                << QStringLiteral(u"caf\u00E9") << 1;
        row("accent differs") << locale << QStringList { "cafe" } << QStringLiteral(u"caf\u00E9")
                              << -1;
        row("empty list") << locale << QStringList() << header << -1;
    }
    // Only the system's collation sees through canonical equivalence and width variants; the C
    // locale's comparison folds case alone.
    const QStringList composed { QStringLiteral(u"KALIDOR \u00C5RHUS") };
    const QString decomposed = QStringLiteral(u"kalidor a\u030Arhus");
    const QStringList fullWidth { QStringLiteral(u"\uFF2E\uFF21\uFF2D\uFF25") };
    QTest::newRow("C, decomposed ring is another text") << "C" << composed << decomposed << -1;
    QTest::newRow("en_US, decomposed ring is the same text")
        << "en_US" << composed << decomposed << 0;
    QTest::newRow("C, full-width letters differ") << "C" << fullWidth << "name" << -1;
    QTest::newRow("en_US, full-width letters are variants") << "en_US" << fullWidth << "name" << 0;
}

void TestTextLines::findLine()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, lines);
    QFETCH(QString, sought);
    QFETCH(int, index);

    // The lookup runs under whatever locale is set as default here; cleanup restores it
    // afterwards.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(::findLine(lines, sought), index);
}

void TestTextLines::cleanup()
{
    // Resetting to the system locale keeps the locale chosen by one findLine row from leaking into
    // later tests.
    QLocale::setDefault(QLocale::system());
}

QTEST_GUILESS_MAIN(TestTextLines)
#include "tst_textlines.moc"
