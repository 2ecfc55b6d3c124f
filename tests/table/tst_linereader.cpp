/*
 * Tests the chunked line reader against a plain reference. decodeLines on whole byte arrays must
 * match reference() applied to the expected text; readLines on a device giving one byte per read
 * must match decodeLines in encoding and lines; and a LineReader limited to 100 characters must
 * give the same lines except that long ones are shortened. Invalid UTF-8 past the first chunk must
 * raise KalidorError carrying the byte offset and line.
 */
#include "base/kalidorerror.h"
#include "table/linereader.h"
#include "table/textlines.h"

#include <QBuffer>
#include <QIODevice>
#include <QRegularExpression>
#include <QTest>

// The reader decodes a file a chunk at a time; these cases put characters, line ends and
// faults right on the chunk boundaries and compare with the whole text decoded at once.
class TestLineReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chunkBoundaries_data();
    void chunkBoundaries();
    void invalidUtf8AfterFirstChunk_data();
    void invalidUtf8AfterFirstChunk();
    void oneByteAtATime_data();
    void oneByteAtATime();
    void longLinesCutShort_data();
    void longLinesCutShort();
};

namespace {

// The cases place their boundaries at this offset, 1,048,576 bytes.
constexpr qsizetype chunk = 1 << 20;

// The lines of a whole decoded text, cut the simple way.
QStringList reference(QString text)
{
    // Everything from the first NUL on is dropped, as the reader is expected to stop there.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    // CR LF is tried first so it splits once; "a\r\nb\n" gives "a", "b" and an empty piece.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The empty piece after a final line end is removed, so that example yields two lines and an
    // empty text yields none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray filler(qsizetype size)
{
    QByteArray bytes(size, 'a');
    // A LF sits at each index 100, 1100, 2100 and so on; filler(1,048,575) has its last LF at
    // 1,048,100, followed by 474 'a' bytes.
    for (qsizetype i = 100; i < size; i += 1000)
        bytes[i] = '\n';
    return bytes;
}

// A sequential device that hands over one byte per read, as a slow pipe may.
class TrickleDevice : public QIODevice {
public:
    explicit TrickleDevice(const QByteArray &bytes)
        : m_bytes(bytes)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        // Unread bytes plus whatever QIODevice has already buffered, so the reader sees the whole
        // remainder.
        return m_bytes.size() - m_position + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // At most one byte per call, so marks, characters and line ends arrive split across reads;
        // 0 once all bytes are handed over.
        if (maxSize <= 0 || m_position == m_bytes.size())
            return 0;
        *data = m_bytes[m_position++];
        return 1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
    qsizetype m_position = 0;
};

} // namespace

void TestLineReader::chunkBoundaries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // the same text decoded in one go

    // Being one byte short, the next appended byte is the last of the chunk: the CR lands at
    // 1,048,575 and the LF at 1,048,576.
    const QByteArray head = filler(chunk - 1);
    const QString headText = QString::fromLatin1(head);
    QTest::newRow("CR LF across the boundary")
        << head + "\r\nb" << headText + QStringLiteral("\r\nb");
    QTest::newRow("lone CR as the last byte of a chunk")
        << head + "\rb\r" << headText + QStringLiteral("\rb\r");
    QTest::newRow("LF CR across the boundary")
        << head + "\n\rb" << headText + QStringLiteral("\n\rb");
    for (int shift = 1; shift <= 3; ++shift) {
        // A three-byte character that starts `shift` bytes before the boundary.
        const QByteArray start = "\xEF\xBB\xBF" + filler(chunk - shift);
        // Past the three mark bytes, the euro sign's three bytes split 1 and 2, 2 and 1, or end
        // exactly at the boundary; the expected text drops the mark.
        QTest::addRow("UTF-8 character cut %d byte(s) before the boundary", shift)
            << start + "\xE2\x82\xAC\n"
            << QString::fromLatin1(start.sliced(3)) + QStringLiteral("\u20AC\n");
    }
    QTest::newRow("UTF-8 four-byte character across the boundary")
        << "\xEF\xBB\xBF" + filler(chunk - 2) + "\xF0\x9F\x98\x80z"
        << QString::fromLatin1(filler(chunk - 2)) + QString::fromUtf8("\xF0\x9F\x98\x80z");
    // After the mark, 1,048,575 'a' bytes give 524,287 U+6161 characters; the last 'a' and the
    // zero byte give U+0061, 'a' and LF give U+0A61, whose LF byte is no line end, and the lone
    // final zero byte adds nothing.
    QTest::newRow("UTF-16 over two chunks with an odd last byte")
        << "\xFF\xFE" + QByteArray(chunk - 1, 'a') + QByteArray("\0a\n\0", 4)
        << QString(chunk / 2 - 1, u'\u6161') + QStringLiteral("\u0061\u0A61");
    // The text ends at the NUL, so "zz", its LF and "more" are lost.
    QTest::newRow("NUL in the second chunk") << filler(chunk + 10) + QByteArray("xy\0zz\n", 6)
            + "more" << QString::fromLatin1(filler(chunk + 10)) + QStringLiteral("xy");
    QTest::newRow("one line of three chunks")
        << QByteArray(3 * chunk + 5, 'q') << QString(3 * chunk + 5, u'q');
}

void TestLineReader::chunkBoundaries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const LoadedLines loaded = decodeLines(bytes);
    QCOMPARE(loaded.lines.size(), reference(text).size());
    QVERIFY(loaded.lines == reference(text));
}

void TestLineReader::invalidUtf8AfterFirstChunk_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<qint64>("line"); // 0: the text had ended

    // The expected offset counts from the file start, mark included; the line is the LF count plus
    // one.
    const QByteArray start = "\xEF\xBB\xBF" + filler(chunk + 7);
    const qint64 startLine = start.count('\n') + 1;
    QTest::newRow("stray continuation byte") << start + "\x80" << start.size() << startLine;
    // A sequence cut off at the end is reported at its lead byte's offset.
    QTest::newRow("lead byte cut off at the end")
        << start + "\xE2\x82" << start.size() << startLine;
    QTest::newRow("invalid byte after a NUL")
        << start + QByteArray("\0\xFF", 2) << start.size() + 1 << qint64(0);
    const QByteArray across = "\xEF\xBB\xBF" + filler(chunk - 1);
    QTest::newRow("bad second byte across the boundary")
        << across + "\xE2\x41\x41" << across.size() << across.count('\n') + qint64(1);
    // CR LF, CR, LF and CR are four breaks, as LF CR counts as two, so the bad byte's line is the
    // filler's LF count plus 5.
    const QByteArray breaks = across + "\r\nx\ry\n\rz";
    QTest::newRow("after CR LF, CR, LF CR in the next chunk")
        << breaks + "\xFF" << breaks.size() << across.count('\n') + qint64(5);
}

void TestLineReader::invalidUtf8AfterFirstChunk()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, offset);
    QFETCH(qint64, line);
    try {
        decodeLines(bytes);
        QFAIL("invalid UTF-8 was accepted");
    } catch (const KalidorError &error) {
        // The trailing space keeps the expected number from matching as the start of a longer one.
        QVERIFY2(error.text().contains(QStringLiteral("offset %1 ").arg(offset)),
            qPrintable(error.text()));
        QCOMPARE(error.line(), line);
    }
}

void TestLineReader::oneByteAtATime_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The mark's bytes arrive apart here, and the last case is a single byte shorter than any
    // mark.
    QTest::newRow("UTF-16BE mark alone") << QByteArray("\xFE\xFF");
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE"
                                            "A\0\n\0B\0",
        8);
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF\xC3\xA9\r\nx");
    QTest::newRow("no mark") << QByteArray("ab\r\ncd");
    QTest::newRow("no mark, shorter than one") << QByteArray("\xFE");
}

void TestLineReader::oneByteAtATime()
{
    QFETCH(QByteArray, bytes);
    const LoadedLines expected = decodeLines(bytes);

    TrickleDevice device(bytes);
    const LoadedLines trickled = readLines(device);
    QCOMPARE(trickled.encoding, expected.encoding);
    QCOMPARE(trickled.lines, expected.lines);
}

void TestLineReader::longLinesCutShort_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("invalidLine"); // of an invalid UTF-8 sequence at the end; 0: none

    // The reader decodes 256 KiB at a time, after the three bytes it looks at for a mark.
    constexpr qsizetype decoded = (1 << 18) + 3;
    QTest::newRow("a long line between short ones")
        << "a\r\n" + QByteArray(3 * decoded, 'q') + "\r\nb\n" << qint64(0);
    // The CR ends one decoded chunk and its LF begins the next, so they must still make a single
    // line end.
    QTest::newRow("CR LF across the cut")
        << QByteArray(decoded - 1, 'q') + "\r\nz\r" + QByteArray(decoded, 'q') << qint64(0);
    QTest::newRow("lone CR ending a decoded chunk")
        << QByteArray(decoded - 1, 'q') + "\rz\n" << qint64(0);
    QTest::newRow("invalid UTF-8 after a long line")
        << "\xEF\xBB\xBFx\n" + QByteArray(3 * decoded, 'q') + "\ny\n\xFF" << qint64(4);
}

// A reader that keeps only the start of a long line hands on the same lines otherwise, and
// counts lines as before.
void TestLineReader::longLinesCutShort()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, invalidLine);
    constexpr qsizetype longest = 100;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    LineReader reader(device, longest);
    QStringList lines;
    try {
        QString line;
        while (reader.readLine(line))
            lines << line;
        // Reached only without an exception, which the case must then not expect.
        QCOMPARE(invalidLine, 0);
    } catch (const KalidorError &error) {
        QCOMPARE(error.line(), invalidLine);
        return;
    }
    const QStringList whole = reference(QString::fromUtf8(bytes));
    QCOMPARE(lines.size(), whole.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Lines of up to 100 characters come through whole; longer ones must be cut to more than
        // 100 characters but fewer than the whole, and agree with its first 101.
        if (whole.at(i).size() <= longest) {
            QCOMPARE(lines.at(i), whole.at(i));
        } else {
            QVERIFY(lines.at(i).size() > longest);
            QVERIFY(lines.at(i).size() < whole.at(i).size());
            QVERIFY(whole.at(i).startsWith(lines.at(i).first(longest + 1)));
        }
    }
}

QTEST_MAIN(TestLineReader)
#include "tst_linereader.moc"
