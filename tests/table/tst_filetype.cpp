/*
 * Tests file-type detection three ways: DetectFileType on in-memory line lists, the same function
 * on lines that loadLines decodes from sample files in several encodings, and holdsHeaderLine with
 * detectTableKindOfFile on raw bytes written to a temporary file. Each case pairs its input with
 * the expected FileTypeTag string or with whether the header line is present. The last test
 * requires both file-level checks to give the same answer for every case.
 */
#include "base/inputfile.h"
#include "table/filetype.h"
#include "table/textlines.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

class TestFileType : public QObject {
    Q_OBJECT

private slots:
    void detect_data();
    void detect();
    void detectFile_data();
    void detectFile();
    void headerLineOfAFile_data();
    void headerLineOfAFile();
};

namespace {

// A line counts as the header only if it equals this in some letter case, with nothing before or
// after it on the line.
const QString header = QStringLiteral("Name\tL*\ta*\tb*");
const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
// The start of the CxF3 root element, cut before any further attribute or closing bracket; a line
// must equal it, letter case aside, to mark a CxF3 file.
const QString root
    = QStringLiteral("<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"");

} // namespace

void TestFileType::detect_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("tag");

    const QString text = FileTypeTag::textFile;
    const QString cxf3 = FileTypeTag::cxf3;
    const QString error = FileTypeTag::error;

    QTest::newRow("header first") << QStringList { header, "KALIDOR 1\t1\t2\t3" } << text;
    QTest::newRow("header on line 3 after comments")
        << QStringList { "# KALIDOR", "# table", header, "KALIDOR 1\t1\t2\t3" } << text;
    QTest::newRow("header last") << QStringList { "a", "b", header } << text;
    QTest::newRow("header in capitals") << QStringList { "NAME\tL*\tA*\tB*" } << text;
    QTest::newRow("header in small letters") << QStringList { "name\tl*\ta*\tb*" } << text;
    QTest::newRow("header with leading space") << QStringList { ' ' + header } << error;
    QTest::newRow("header with trailing space") << QStringList { header + ' ' } << error;
    QTest::newRow("header with trailing tab") << QStringList { header + '\t' } << error;
    QTest::newRow("header with spaces for tabs") << QStringList { "Name L* a* b*" } << error;
    QTest::newRow("header with a fifth field") << QStringList { header + "\tC*" } << error;
    QTest::newRow("rows without a header")
        << QStringList { "KALIDOR 1\t1\t2\t3", "KALIDOR 2\t4\t5\t6" } << error;
    // A header line gives the text-file tag even when the CxF3 root line is present too, including
    // at index 0.
    QTest::newRow("both lines, header later") << QStringList { declaration, root, header } << text;
    QTest::newRow("both lines, root at 0") << QStringList { root, header } << text;

    // The root line marks CxF3 at index 1 or 2, but at index 0 the result is the error tag, even
    // when the root line appears again later.
    QTest::newRow("root line second")
        << QStringList { declaration, root, "<cc:Resources>" } << cxf3;
    QTest::newRow("root line after a comment")
        << QStringList { declaration, "<!-- KALIDOR -->", root } << cxf3;
    QTest::newRow("root line first") << QStringList { root, "<cc:Resources>" } << error;
    QTest::newRow("root line first and again later") << QStringList { root, "x", root } << error;
    QTest::newRow("root line in capitals") << QStringList { declaration, root.toUpper() } << cxf3;
    // Anything after the namespace attribute on the same line, even the closing bracket, stops the
    // match.
    QTest::newRow("root line with further attributes") << QStringList { declaration,
        root + " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" }
                                                       << error;
    QTest::newRow("root line with its closing bracket")
        << QStringList { declaration, root + '>' } << error;
    QTest::newRow("root line indented") << QStringList { declaration, '\t' + root } << error;
    QTest::newRow("root line with another namespace") << QStringList { declaration,
        QStringLiteral("<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-c\"") }
                                                      << error;
    QTest::newRow("root line with single quotes")
        << QStringList { declaration, QString(root).replace('"', '\'') } << error;
    QTest::newRow("declaration only") << QStringList { declaration } << error;
    QTest::newRow("empty list") << QStringList() << error;
    QTest::newRow("one empty line") << QStringList { QString() } << error;
}

void TestFileType::detect()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, tag);
    QCOMPARE(DetectFileType(lines), tag);
}

void TestFileType::detectFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("tag");

    const QString table = QStringLiteral(KALIDOR_TEST_DATA "/table/");
    QTest::newRow("UTF-8 table") << table + "table-utf8.txt" << QString(FileTypeTag::textFile);
    QTest::newRow("UTF-16LE table")
        << table + "table-utf16le.txt" << QString(FileTypeTag::textFile);
    QTest::newRow("UTF-16BE table")
        << table + "table-utf16be.txt" << QString(FileTypeTag::textFile);
    QTest::newRow("Windows-1252 table")
        << table + "table-cp1252.txt" << QString(FileTypeTag::textFile);
    QTest::newRow("UTF-16LE table without a mark")
        << table + "table-utf16le-no-mark.txt" << QString(FileTypeTag::error);
    QTest::newRow("CxF3 root on its own line")
        << table + "root-second-line.cxf" << QString(FileTypeTag::cxf3);
    // Its root start tag declares a second namespace on the same line.
    QTest::newRow("CxF3 sample") << QStringLiteral(KALIDOR_TEST_DATA "/colour-cxf/sample.cxf")
                                 << QString(FileTypeTag::error);
    QTest::newRow("empty file") << table + "empty.txt" << QString(FileTypeTag::error);
}

void TestFileType::detectFile()
{
    QFETCH(QString, path);
    QFETCH(QString, tag);
    QCOMPARE(DetectFileType(loadLines(path).lines), tag);
}

void TestFileType::headerLineOfAFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("holds");

    // Past the chunks a file is searched in, 256 KiB each.
    const QByteArray filler = QByteArray("<cc:Object Name=\"K\"/>\n").repeated(20'000);
    // The filler is 22 bytes repeated 20,000 times, 440,000 bytes with no TAB, so it reaches past
    // the first 256 KiB chunk.
    const QByteArray line = header.toLatin1();
    QTest::newRow("first line, LF") << line + "\nK\t1\t2\t3\n" << true;
    QTest::newRow("last line, no line end") << "note\r\n" + line << true;
    QTest::newRow("CR line ends") << "note\r" + line + "\rK\t1\t2\t3" << true;
    QTest::newRow("letter case") << QByteArray("NAME\tl*\tA*\tB*\r\n") << true;
    // The search must pass a line starting with a TAB and a three-field line that looks like the
    // header before reaching the real one.
    QTest::newRow("deep in a file, lines with TABs before it")
        << filler + "\tindented\r\nName\tL*\ta*\r\n" + filler + line + "\r\n" << true;
    // 262,138 x bytes and a LF put the 13-byte header at offsets 262,139 to 262,151, so it
    // straddles the 262,144-byte chunk end.
    QTest::newRow("across a chunk's end")
        << QByteArray((1 << 18) - 6, 'x') + "\n" + line + "\n" << true;
    QTest::newRow("spaces for TABs") << QByteArray("Name L* a* b*\n") << false;
    QTest::newRow("more on its line") << line + "\tx\n" << false;
    // Neither header counts: bytes after a NUL are not searched, and a NUL inside a line spoils
    // that line.
    QTest::newRow("after a NUL") << QByteArray("note\n\0\n", 7) + line << false;
    QTest::newRow("a TAB line cut by a NUL")
        << QByteArray("Name\tL*\0\ta*\tb*\n", 15) << false;
    QTest::newRow("no TAB in the file") << filler << false;
    // The search keeps going past a first line of 1,048,586 TABs, longer than four chunks.
    QTest::newRow("after a line of a million bytes")
        << QByteArray((1 << 20) + 10, '\t') + "\n" + line << true;
    // 6 × 262,144 − 1 = 1,572,863 TABs put the LF at offset 1,572,863, the last byte of the sixth
    // chunk, so the header starts exactly on a chunk start.
    QTest::newRow("after a line of a million bytes ending a chunk")
        << QByteArray(6 * (1 << 18) - 1, '\t') + "\n" + line << true;
    QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBFnote\n" + line << true;
    // Unlike the NUL cases above, the zero bytes inside each UTF-16LE character do not stop the
    // search once the mark is there.
    QTest::newRow("UTF-16LE with its mark")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(header.utf16()),
               header.size() * 2)
        << true;
}

// Whether a file holds the header line, as its text table's judge asks, is what reading its
// lines tells.
void TestFileType::headerLineOfAFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, holds);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    QFile out(path);
    // The file is closed before InputFile opens it, so every written byte is on disk when it is
    // read.
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();
    const InputFile file(path);
    // Never set, so holdsHeaderLine is not asked to stop and its answer covers the whole file.
    const std::atomic<bool> stopRequested { false };
    QCOMPARE(holdsHeaderLine(file, stopRequested), holds);
    QCOMPARE(detectTableKindOfFile(file) == TableKind::TextTable, holds);
}

QTEST_GUILESS_MAIN(TestFileType)
#include "tst_filetype.moc"
