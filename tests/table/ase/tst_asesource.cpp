/*
 * Tests the Adobe Swatch Exchange reader on files built byte by byte and on a fixture checked
 * against another reader's JSON. Small helpers spell the format big-endian: a 12-byte header, then
 * blocks of type, length and body. A colour block's body holds a counted UTF-16 name, a four-byte
 * model, float values and a kind. readAse runs the source to its end on the test thread and only
 * then drains its queue, so rows handed on before a refusal are still seen beside the error. The
 * last tests run the whole converter on such files and check the CSV, the report and the exit
 * status.
 */
#include "base/inputfile.h"
#include "base/kalidorerror.h"
#include "cli/converter.h"
#include "colorimetry/fewestdecimals.h"
#include "table/ase/asesource.h"
#include "table/rowqueue.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <bit>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Built from the test data directory the build defines; solarized.json beside it holds the same
// swatches as the other reader decoded them.
const QString fixture = QStringLiteral(KALIDOR_TEST_DATA "/ase/solarized.ase");
// Every refusal's reason ends with this, after the place and the fault; brokenFiles and
// everyTruncationFails both match on it.
const QString advice
    = u"; the file is damaged or not Adobe Swatch Exchange 1.0: export the swatches again"_s;

QByteArray be16(quint16 value)
{
    // Most significant byte first, as the format stores every integer: be16(0x0102) gives bytes 01
    // 02.
    const char bytes[] = { char(value >> 8), char(value & 0xFF) };
    return QByteArray(bytes, 2);
}

QByteArray be32(quint32 value)
{
    // High half, then low half, so be32(42) gives 00 00 00 2A.
    return be16(quint16(value >> 16)) + be16(quint16(value & 0xFFFF));
}

// A name as the file holds it: its length in UTF-16 units with the closing NUL, then the units.
QByteArray name(const QString &text)
{
    // A character outside the BMP is two QChar units here, so it counts twice; "A" gives 00 02 00
    // 41 00 00, six bytes.
    QByteArray bytes = be16(quint16(text.size() + 1));
    for (const QChar c : text)
        bytes += be16(c.unicode());
    return bytes + be16(0);
}

QByteArray block(quint16 type, const QByteArray &body)
{
    // The length counts the body only, not these six bytes of type and length.
    return be16(type) + be32(quint32(body.size())) + body;
}

QByteArray colourBody(const QString &text, const QByteArray &model,
    std::initializer_list<float> values, quint16 kind = 1)
{
    // Values follow the model with no count of their own, so the model decides how many are read;
    // the unknown-model case passes none.
    QByteArray body = name(text) + model;
    for (const float value : values)
        body += be32(std::bit_cast<quint32>(value));
    return body + be16(kind);
}

QByteArray colour(const QString &text, const QByteArray &model, std::initializer_list<float> values,
    quint16 kind = 1)
{
    // 0x0001 is the colour block type; kind 1 is spot, 0 global and 2 process, as the refusal
    // texts name them.
    return block(0x0001, colourBody(text, model, values, kind));
}

QByteArray labA()
{
    // Its body is 6 bytes of name, 4 of model, 12 of values and 2 of kind; with its 6-byte block
    // header that makes 30, the figure the broken-file cases count on.
    return colour(u"A"_s, "LAB ", { 0.5f, 1.25f, -2.5f });
}

// A file of `blocks`, its header counting `count` of them (by default as many as there are).
QByteArray aseFile(const QList<QByteArray> &blocks, std::optional<quint32> count = {})
{
    // Version 1.0, major then minor; a count that differs from the blocks given makes the header
    // wrong on purpose, for the count cases.
    return "ASEF" + be16(1) + be16(0) + be32(count.value_or(quint32(blocks.size())))
        + blocks.join();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array rather than failing here; the comparisons made
    // against it then fail instead.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one read left behind; error stays empty when read returned without throwing.
struct Reading {
    QStringList rows;
    QList<qint64> lines;
    QStringList origins;
    QStringList notes;
    std::optional<KalidorError> error;
};

// What the source makes of the file at `path`, read on this thread: the queue's bound holds
// every row of these small files.
Reading readAse(const QString &path)
{
    const AseSource source;
    const InputFile file(path);
    RowQueue rows;
    // Never set, so the read runs to its end or to its refusal.
    const std::atomic<bool> stop { false };
    Reading reading;
    try {
        // Runs to completion before anything is taken from the queue, which is why the queue must
        // hold every row the file makes.
        source.read(file, rows, {}, stop);
    } catch (const KalidorError &error) {
        // Caught rather than rethrown, so the rows queued before the refusal are still drained
        // below.
        reading.error = error;
    }
    rows.forEachRow(1, [&](SourceRow row, qsizetype) {
        reading.rows.append(row.text);
        reading.lines.append(row.line);
        reading.origins.append(row.origin);
    });
    // The notes telling swatches passed over come from the queue's end, after every row.
    reading.notes = rows.end().notes;
    return reading;
}

// The fixture's Lab spot swatches as the other reader decoded them, in the file's order.
QJsonArray fixtureSwatches()
{
    QJsonArray swatches;
    const QJsonDocument groups = QJsonDocument::fromJson(
        readBytes(QStringLiteral(KALIDOR_TEST_DATA "/ase/solarized.json")));
    for (const QJsonValue group : groups.array()) {
        for (const QJsonValue swatch : group[u"swatches"].toArray()) {
            // Only Spot swatches in LAB mode are kept, in the file's order across its groups.
            if (swatch[u"type"].toString() == u"Spot"
                && swatch[u"data"][u"mode"].toString() == u"LAB")
                swatches.append(swatch);
        }
    }
    return swatches;
}

// A swatch's values with L* from L*/100 as stored, written as every source writes made values.
QStringList valueTexts(const QJsonValue &swatch)
{
    const QJsonArray values = swatch[u"data"][u"values"].toArray();
    const std::array<QString, 3> texts = fewestDecimalTexts(
        { values.at(0).toDouble() * 100, values.at(1).toDouble(), values.at(2).toDouble() });
    return { texts.begin(), texts.end() };
}

} // namespace

class TestAseSource : public QObject {
    Q_OBJECT

private slots:
    void fixtureGivesTheOtherReadersValues();
    void goodFiles_data();
    void goodFiles();
    void brokenFiles_data();
    void brokenFiles();
    void everyTruncationFails();
    void converterWritesTheFixturesRecords();
    void converterRefusesABrokenFile();
    void converterTellsTheSwatchesPassedOver_data();
    void converterTellsTheSwatchesPassedOver();

private:
    // Each call writes the same name, truncating it, so a test sees only its last bytes; a failed
    // write stops the whole run.
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(u"swatches.ase"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Shared by every test function and data row of this object, so a file left by one is still
    // there for the next.
    QTemporaryDir m_dir;
};

// The values the fixture's JSON gives, read by another implementation (nsfmc/swatch, Python),
// come back with L* times 100; every value is within float precision of an integer, so each is
// written without decimals (-0.0 as "0").
void TestAseSource::fixtureGivesTheOtherReadersValues()
{
    const Reading reading = readAse(fixture);
    QVERIFY(!reading.error);
    const QJsonArray swatches = fixtureSwatches();
    // A change to the fixture or its JSON must change this count and the 26 lines and origins
    // below together.
    QCOMPARE(swatches.size(), 26);
    QStringList expected;
    for (const QJsonValue swatch : swatches)
        expected.append(
            (QStringList { swatch[u"name"].toString() } + valueTexts(swatch)).join(u'\t'));
    QCOMPARE(reading.rows, expected);
    // Every colour entry is a Lab swatch: the lines count them from 1.
    QList<qint64> lines;
    for (qint64 line = 1; line <= 26; ++line)
        lines.append(line);
    QCOMPARE(reading.lines, lines);
    // Lab read from the file is taken as D50 with no adaptation, so every row tells the same
    // origin.
    QCOMPARE(reading.origins, QStringList(26, u"from the swatch's Lab, taken as D50"_s));
    QVERIFY(reading.notes.isEmpty());
}

void TestAseSource::goodFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<qint64>>("lines");
    QTest::addColumn<QStringList>("notes");

    // Values a float holds exactly, so that each text is their decimal spelling.
    QTest::newRow("groups and every colour kind")
        << aseFile({ block(0xC001, name(u"Group"_s)),
               colour(u"Global"_s, "LAB ", { 0.5f, 1.25f, -2.5f }, 0), block(0xC002, {}),
               colour(u"Process"_s, "LAB ", { 1.0f, 0.0f, -0.0f }, 2),
               colour(u"Spot"_s, "LAB ", { 0.0625f, -100.5f, 127.0f }, 1) })
        << QStringList { u"Global\t50\t1.25\t-2.5"_s, u"Process\t100\t0\t0"_s,
               u"Spot\t6.25\t-100.5\t127"_s }
        << QList<qint64> { 1, 2, 3 } << QStringList();
    QTest::newRow("other models passed over, told once each")
        << aseFile({ colour(u"Paper"_s, "RGB ", { 1, 1, 1 }),
               colour(u"Ink"_s, "CMYK", { 0, 0, 0, 1 }), colour(u"Grey"_s, "Gray", { 0.5f }),
               colour(u"KALIDOR Lab"_s, "LAB ", { 0.5f, 0, 0 }) })
        << QStringList { u"KALIDOR Lab\t50\t0\t0"_s } << QList<qint64> { 4 }
        << QStringList {
               u"swatch 1 \"Paper\" is given in RGB, which states no CIELAB values: it is passed over"_s,
               u"swatch 2 \"Ink\" is given in CMYK, which states no CIELAB values: it is passed over"_s,
               u"swatch 3 \"Grey\" is given in Gray, which states no CIELAB values: it is passed over"_s,
           };
    // The emoji is a surrogate pair, two units in the name's count; the empty name is only its
    // NUL, length 1, and makes a row that starts with a tab.
    QTest::newRow("names beyond ASCII, and none")
        << aseFile({ colour(u"Caf\u00E9 \U0001F600"_s, "LAB ", { 0.5f, 0, 0 }),
               colour(QString(), "LAB ", { 0.25f, 0, 0 }) })
        << QStringList { u"Caf\u00E9 \U0001F600\t50\t0\t0"_s, u"\t25\t0\t0"_s }
        << QList<qint64> { 1, 2 } << QStringList();
    // The tab becomes a space, so the row keeps its four tab-separated fields.
    QTest::newRow("a tab in a name kept to one field")
        << aseFile({ colour(u"KALIDOR\tTab"_s, "LAB ", { 0.5f, 0, 0 }) })
        << QStringList { u"KALIDOR Tab\t50\t0\t0"_s } << QList<qint64> { 1 } << QStringList();
    // A header counting 0 blocks, with nothing after it, reads as an empty table, not a refusal.
    QTest::newRow("no blocks") << aseFile({}) << QStringList() << QList<qint64>() << QStringList();
}

void TestAseSource::goodFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(QList<qint64>, lines);
    QFETCH(QStringList, notes);
    const Reading reading = readAse(write(bytes));
    // Shows the refusal's text if the read failed.
    QVERIFY2(!reading.error, reading.error ? qPrintable(reading.error->text()) : "");
    QCOMPARE(reading.rows, rows);
    QCOMPARE(reading.lines, lines);
    QCOMPARE(reading.notes, notes);
}

void TestAseSource::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The place and the fault, before the advice.
    QTest::addColumn<QString>("reason");

    // A header without its count, for the cases that write their own.
    const QByteArray header = "ASEF" + be16(1) + be16(0);
    const QByteArray a = labA(); // 30 bytes at 12: a file of it alone ends at byte 42
    // Six of the twelve header bytes; the place is byte 0 since no block was reached.
    QTest::newRow("header cut") << QByteArray(
        "ASEF\0\1", 6) << u"byte 0, before the first swatch: it ends inside its 12-byte header"_s;
    // Only major version 1 is read; the minor is 0 throughout.
    QTest::newRow("version 2.0") << "ASEF" + be16(2) + be16(0)
            + be32(
                0) << u"byte 0, before the first swatch: it is version 2.0, and only 1.0 is read"_s;
    // One 30-byte block at 12 ends at 42, where the count is found short.
    QTest::newRow("count above the blocks") << aseFile({ a },
        2) << u"byte 42, after swatch 1: the file ends after 1 of the 2 blocks its header counts"_s;
    // The second block starts at 42; with the count already met, its presence is the fault.
    QTest::newRow("count below the blocks") << aseFile({ a, a },
        1) << u"byte 42, after swatch 1: the file goes on past the 1 block(s) its header counts"_s;
    // Three bytes where a block needs six for its type and length.
    QTest::newRow("block header cut") << aseFile({ a, "\0\1\0"_ba },
        2) << u"byte 42, after swatch 1: it ends inside a block's type and length"_s;
    // The body is 24 bytes, so a length of 25 reaches one past the file's 42 bytes; the header,
    // type and body stay those of labA.
    QTest::newRow("length one past the end")
        << header + be32(1) + be16(1) + be32(quint32(a.size() - 6 + 1)) + a.mid(6)
        << u"byte 12, swatch 1: its length 25 runs past the end of the file (42 bytes)"_s;
    // The largest length be32 can write; the reason names it in full against the file's 42 bytes.
    QTest::newRow("length of 4 GiB")
        << header + be32(1) + be16(1) + be32(0xFFFFFFFF) + a.mid(6)
        << u"byte 12, swatch 1: its length 4294967295 runs past the end of the file (42 bytes)"_s;
    // The block fits inside the file, so the fault is its size against the cap for a colour block,
    // not the file's end.
    QTest::newRow("length more than a colour holds")
        << aseFile({ block(1, QByteArray(140000, '\0')) })
        << u"byte 12, swatch 1: its length 140000 is more than such a block holds (131094 bytes at most)"_s;
    // Length 1 covers only the 'A', so the unit where the NUL belongs is not one.
    QTest::newRow("name without its NUL")
        << aseFile({ block(1, be16(1) + be16(u'A') + "LAB " + QByteArray(14, '\0')) })
        << u"byte 12, swatch 1: its name has no closing NUL"_s;
    // A length of 0 leaves no room even for the NUL, and the reason says so.
    QTest::newRow("name of length 0")
        << aseFile({ block(1, be16(0) + "LAB " + QByteArray(14, '\0')) })
        << u"byte 12, swatch 1: its name has no closing NUL (its length is 0)"_s;
    // Three units with a NUL second: a NUL may stand only as the name's last unit.
    QTest::newRow("NUL inside a name")
        << aseFile({ block(
               1, be16(3) + be16(u'A') + be16(0) + be16(0) + "LAB " + QByteArray(14, '\0')) })
        << u"byte 12, swatch 1: its name holds a NUL before its end"_s;
    // A name counted at 100 units in a body of six bytes.
    QTest::newRow("name past its block") << aseFile({ block(1, be16(100) + be16(u'A') + be16(0)) })
                                         << u"byte 12, swatch 1: its block ends inside its name"_s;
    // Four bytes where LAB needs three floats, twelve.
    QTest::newRow("values past their block")
        << aseFile({ block(1, name(u"A"_s) + "LAB " + be32(0)) })
        << u"byte 12, swatch 1: its block ends inside its LAB values"_s;
    // A well-formed colour followed by 2 spare bytes: the block must end right at its kind.
    QTest::newRow("bytes after the kind")
        << aseFile({ block(1, colourBody(u"A"_s, "LAB ", { 0.5f, 0, 0 }) + "\0\0"_ba) })
        << u"byte 12, swatch 1: its block holds 2 bytes after its colour kind"_s;
    // The reason shows the unknown model's four bytes in hex rather than as text.
    QTest::newRow("unknown model")
        << aseFile({ colour(u"A"_s, "HSB ", {}) })
        << u"byte 12, swatch 1: its colour model (bytes 48 53 42 20) is none of LAB, RGB, CMYK, Gray"_s;
    // Value numbers count from 1 within the swatch, and the second swatch starts at 42.
    QTest::newRow("NaN in a Lab swatch")
        << aseFile(
               { a, colour(u"B"_s, "LAB ", { 0.5f, std::numeric_limits<float>::quiet_NaN(), 0 }) })
        << u"byte 42, swatch 2: its LAB value 2 is nan, not a finite number"_s;
    // Non-finite values are refused in CMYK too, though a sound CMYK swatch is only passed over.
    QTest::newRow("infinity in a CMYK swatch")
        << aseFile({ colour(u"B"_s, "CMYK", { std::numeric_limits<float>::infinity(), 0, 0, 0 }) })
        << u"byte 12, swatch 1: its CMYK value 1 is inf, not a finite number"_s;
    QTest::newRow("colour kind 3")
        << aseFile({ colour(u"A"_s, "LAB ", { 0.5f, 0, 0 }, 3) })
        << u"byte 12, swatch 1: its colour kind 3 is none of 0 (global), 1 (spot), 2 (process)"_s;
    // An unknown type met before any colour block is placed before the first swatch.
    QTest::newRow("unknown block type")
        << aseFile({ block(0x8002, {}) })
        << u"byte 12, before the first swatch: its type 0x8002 is none of 0x0001 (colour), "
           "0xC001 (group start), 0xC002 (group end)"_s;
    // A group end may hold no body at all.
    QTest::newRow("group end with a body")
        << aseFile({ a, block(0xC002, "\0\0"_ba) })
        << u"byte 42, after swatch 1: its length 2 is more than such a block holds (0 bytes at most)"_s;
    // Group names are checked the same way as colour names.
    QTest::newRow("group name without its NUL")
        << aseFile({ a, block(0xC001, be16(1) + be16(u'G')) })
        << u"byte 42, after swatch 1: its name has no closing NUL"_s;
}

void TestAseSource::brokenFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = write(bytes);
    const Reading reading = readAse(path);
    // Every case must refuse; the error names the written file and the exact reason with the
    // advice after it.
    QVERIFY(reading.error);
    QCOMPARE(reading.error->path(), path);
    QCOMPARE(reading.error->reason(), reason + advice);
}

// Cut anywhere, the fixture is refused, naming the place; the rows handed on before are the
// whole file's first ones.
void TestAseSource::everyTruncationFails()
{
    const QByteArray whole = readBytes(fixture);
    const QStringList all = readAse(fixture).rows;
    const AseSource source;
    const std::atomic<bool> stop { false };
    // Every prefix, from the empty file up to one byte short of the whole.
    for (qsizetype size = 0; size < whole.size(); ++size) {
        const QString path = write(whole.first(size));
        // The source is expected to claim a file once its first four bytes are present, the length
        // of the ASEF signature that aseFile writes first; read still refuses the cut.
        QCOMPARE(source.judge(InputFile(path), {}, stop).reads, size >= 4);
        const Reading reading = readAse(path);
        QVERIFY2(reading.error, qPrintable(u"cut at %1"_s.arg(size)));
        QVERIFY(reading.error->reason().startsWith(u"byte "_s));
        QVERIFY(reading.error->reason().endsWith(advice));
        // Rows queued before the refusal must be the first rows of the full reading, in order.
        QCOMPARE(reading.rows, all.first(reading.rows.size()));
    }
}

// The converter, in this process, on the fixture: one CSV record per swatch, from the other
// reader's values, though no name starts with KALIDOR.
void TestAseSource::converterWritesTheFixturesRecords()
{
    const QString output = m_dir.filePath(u"records.csv"_s);
    QBuffer standardOutput;
    standardOutput.open(QIODevice::WriteOnly);
    ConversionRequest request;
    request.input = fixture;
    request.output = output;
    // The CSV goes to a file; standard output is a buffer, so nothing reaches the console.
    const ConversionResult result = Converter(standardOutput).run(request);
    QCOMPARE(result.status, ExitStatus::Done);
    QCOMPARE(result.records, 26);
    QByteArray expected;
    // Records are comma-separated and CR LF ended, with the same value texts as the source's rows.
    for (const QJsonValue swatch : fixtureSwatches())
        expected += ((QStringList { swatch[u"name"].toString() } + valueTexts(swatch)).join(u',')
            + u"\r\n"_s)
                        .toLatin1();
    QCOMPARE(readBytes(output), expected);
}

void TestAseSource::converterRefusesABrokenFile()
{
    // The header counts 2 blocks for one: brokenFiles' count-above case, here through the
    // converter.
    const QString input = write(aseFile({ labA() }, 2));
    const QString output = m_dir.filePath(u"refused.csv"_s);
    QBuffer standardOutput;
    standardOutput.open(QIODevice::WriteOnly);
    ConversionRequest request;
    request.input = input;
    request.output = output;
    const ConversionResult result = Converter(standardOutput).run(request);
    QCOMPARE(result.status, ExitStatus::InputUnreadable);
    // The message gives the input path first, then the place.
    QVERIFY2(result.message.contains(input + u": byte 42, after swatch 1"_s),
        qPrintable(result.message));
    // A refused input leaves no output file behind.
    QVERIFY(!QFile::exists(output));
}

void TestAseSource::converterTellsTheSwatchesPassedOver_data()
{
    QTest::addColumn<bool>("strict");
    QTest::addColumn<ExitStatus>("status");
    // Without strict, the passed-over swatches are told, but the run still ends Done.
    QTest::newRow("written") << false << ExitStatus::Done;
    // A swatch passed over counts as a warning, though it belongs to no record.
    QTest::newRow("--strict") << true << ExitStatus::RecordsWarned;
}

// What the read passed over is told once each in the report, beside the records.
void TestAseSource::converterTellsTheSwatchesPassedOver()
{
    QFETCH(bool, strict);
    QFETCH(ExitStatus, status);
    // RGB, then Lab, then Gray: the notes keep swatch numbers 1 and 3 around the one record.
    const QString input = write(aseFile({ colour(u"Paper"_s, "RGB ", { 1, 1, 1 }),
        colour(u"Spot"_s, "LAB ", { 0.5f, 0, 0 }), colour(u"Grey"_s, "Gray", { 0.5f }) }));
    const QString output = m_dir.filePath(u"told.csv"_s);
    const QString report = m_dir.filePath(u"told.json"_s);
    // Both data rows write told.csv in the shared directory, so the first row's file is removed
    // before the strict row checks that none is written.
    QFile::remove(output);
    QBuffer standardOutput;
    standardOutput.open(QIODevice::WriteOnly);
    ConversionRequest request;
    request.input = input;
    request.output = output;
    request.strict = strict;
    request.report = report;
    const ConversionResult result = Converter(standardOutput).run(request);
    QCOMPARE(result.status, status);
    const QStringList passedOver {
        u"swatch 1 \"Paper\" is given in RGB, which states no CIELAB values: it is passed over"_s,
        u"swatch 3 \"Grey\" is given in Gray, which states no CIELAB values: it is passed over"_s,
    };
    // The result carries the notes as the source wrote them.
    QCOMPARE(result.passedOver, passedOver);
    const QJsonObject told = QJsonDocument::fromJson(readBytes(report)).object();
    // The report repeats the notes under passedOver, beside its records.
    QCOMPARE(told.value(u"passedOver"_s).toVariant().toStringList(), passedOver);
    const QJsonArray records = told.value(u"records"_s).toArray();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0)[u"name"_s].toString(), u"Spot"_s);
    // Under strict the warning keeps the CSV from being written, though the report is written and
    // read above.
    QCOMPARE(QFile::exists(output), !strict);
}

// Runs the tests with no GUI application object.
QTEST_GUILESS_MAIN(TestAseSource)
#include "tst_asesource.moc"
