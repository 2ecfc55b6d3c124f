// The ICC named-colour source on profiles made here with Little CMS: the rows it gives, what
// it tells of a broken profile, and the converter's bytes and exit statuses for such files.

#include "base/inputfile.h"
#include "base/kalidorerror.h"
#include "cli/converter.h"
#include "iccprofiles.h"
#include "table/icc/iccnamedcoloursource.h"
#include "table/rowqueue.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Tests the ICC named-colour source on profiles built by namedColourProfile and spoiled by
// broken(). Each case writes its bytes to a new numbered file in one temporary folder through
// write(). It then reads the file in one of three ways: with the source into a RowQueue (rowsOf),
// with judge for the header verdict, or with the Converter into an in-memory buffer. Broken
// profiles must throw a KalidorError that names the written file and begins with the expected
// reason. The converter cases check the output bytes, the exit status and the full message.
const QList<NamedColour> twoColours { { "KALIDOR Red", labWords(50, 20.5, -30.25) },
    { "KALIDOR White", labWords(100, 0, 0) } };

} // namespace

class TestIccNamedColourSource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsOfAProfile_data();
    void rowsOfAProfile();
    void judgedByItsHeader_data();
    void judgedByItsHeader();
    void brokenProfileNamesFileAndByte_data();
    void brokenProfileNamesFileAndByte();
    void converterWritesItsRecords();
    void converterTellsWhatKeepsAProfileFromBeingRead_data();
    void converterTellsWhatKeepsAProfileFromBeingRead();

private:
    QString write(const QByteArray &bytes);
    // The rows the source reads from `bytes`, one "line: name\tL\ta\tb (origin)" each.
    QStringList rowsOf(const QByteArray &bytes);

    // Holds every profile the tests write, for the life of the test object; QTemporaryDir removes
    // it with its contents when destroyed.
    QTemporaryDir m_dir;
    // Numbers the files profile0.icc, profile1.icc and so on. brokenProfileNamesFileAndByte reads
    // it before rowsOf increments it, to know the path the next write will use.
    int m_files = 0;
};

// Stops the whole run when a file cannot be written, so no case goes on to read a missing or
// partial file.
QString TestIccNamedColourSource::write(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(u"profile%1.icc"_s.arg(m_files++));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QStringList TestIccNamedColourSource::rowsOf(const QByteArray &bytes)
{
    const InputFile file(write(bytes));
    RowQueue rows;
    const std::atomic<bool> stop { false };
    // The queue holds every row of these small profiles, so the read runs before the take.
    IccNamedColourSource().read(file, rows, {}, stop);
    QStringList texts;
    rows.forEachRow(1, [&](SourceRow &&row, qsizetype) {
        // The two-argument arg fills %2 and %3 in one pass, so a % sequence inside a colour name
        // or origin is never replaced again.
        texts << u"%1: %2 (%3)"_s.arg(row.line).arg(row.text, row.origin);
    });
    return texts;
}

void TestIccNamedColourSource::rowsOfAProfile_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QStringList>("rows");

    // Lab values that the legacy encoding holds exactly (L* in steps of 100/65280, a* and b* of
    // 1/256) come back as they were.
    QTest::newRow("Lab PCS") << namedColourProfile(twoColours)
                             << QStringList { u"1: KALIDOR Red\t50\t20.5\t-30.25 (from the "
                                              "profile's PCS Lab)"_s,
                                    u"2: KALIDOR White\t100\t0\t0 (from the profile's PCS Lab)"_s };
    // The PCS words are u1.15 XYZ relative to the D50 white 96.422, 100, 82.521. Independent
    // figures, by CIE 15's formulas:
    //   python3 -c "w=(96.422,100,82.521); f=lambda t: t**(1/3) if t>216/24389 else
    //   (24389/27*t+16)/116; [print(116*f(Y/w[1])-16, 500*(f(X/w[0])-f(Y/w[1])),
    //   200*(f(Y/w[1])-f(Z/w[2]))) for X,Y,Z in [[v/327.68 for v in c] for c in
    //   ((31596,32768,27041),(5687,5898,4867),(8192,4096,2048))]]"
    // give 100, 0.0023159, -0.0012789; 49.495219, 0.0005037, 0.0006851; 42, 68.829106, 15.380880.
    QTest::newRow("XYZ PCS") << namedColourProfile(
        { { "White", { 31596, 32768, 27041 } }, { "Grey", { 5687, 5898, 4867 } },
            { "Red", { 8192, 4096, 2048 } } },
        cmsSigXYZData)
                             << QStringList {
                                    u"1: White\t100\t0.002\t-0.001 (from the profile's PCS XYZ)"_s,
                                    u"2: Grey\t49.495\t0.001\t0.001 (from the profile's PCS XYZ)"_s,
                                    u"3: Red\t42\t68.83\t15.38 (from the profile's PCS XYZ)"_s
                                };
    // The prefix and suffix are joined around each name: "KALIDOR " + "Red" + " C" gives "KALIDOR
    // Red C".
    QTest::newRow("prefix and suffix")
        << namedColourProfile(
               { { "Red", labWords(50, 20.5, -30.25) } }, cmsSigLabData, "KALIDOR ", " C")
        << QStringList { u"1: KALIDOR Red C\t50\t20.5\t-30.25 (from the profile's PCS Lab)"_s };
    // The tag's bytes are read as Latin-1.
    QTest::newRow("Latin-1 name")
        << namedColourProfile({ { "Gr\xFCn \xB0", labWords(50, 20.5, -30.25) } })
        << QStringList { u"1: Gr\u00FCn \u00B0\t50\t20.5\t-30.25 (from the profile's PCS Lab)"_s };
    // A profile with an empty colour list gives no rows, and no error.
    QTest::newRow("no colours") << namedColourProfile({}) << QStringList();
    // A name fills its 32 bytes without a NUL; a prefix or suffix keeps 31 of its 32.
    const QByteArray longName = "KALIDOR 32 characters long name.";
    const QByteArray longAffix = "Prefix of thirty-two characters:";
    // Both affixes are 32 bytes and are cut to 31 (chopped(1)), while the name keeps all 32, so
    // the row's name is 31 + 32 + 31 = 94 characters.
    QTest::newRow("names that fill their bytes")
        << namedColourProfile({ { longName, labWords(50, 1, 2) } }, cmsSigLabData,
               longAffix.constData(), longAffix.constData())
        << QStringList { u"1: %1%2%1\t50\t1\t2 (from the profile's PCS Lab)"_s.arg(
               QString::fromLatin1(longAffix.chopped(1)), QString::fromLatin1(longName)) };
    // Four device values lengthen each colour record from 38 to 46 bytes. The rows stay the same,
    // so the source must step over the device values by that stride.
    QTest::newRow("device values after the PCS words")
        << namedColourProfile(twoColours, cmsSigLabData, "", "", cmsSigNamedColorClass, 4)
        << QStringList { u"1: KALIDOR Red\t50\t20.5\t-30.25 (from the profile's PCS Lab)"_s,
               u"2: KALIDOR White\t100\t0\t0 (from the profile's PCS Lab)"_s };
    // More colours than are read at a time.
    QList<NamedColour> many;
    QStringList manyRows;
    // a* runs from -100 to 99 and b* from 0 to 6, all whole numbers that the legacy encoding holds
    // exactly. For example, i = 150 gives a* 50, b* 3 and row number 151.
    for (int i = 0; i < 5000; ++i) {
        const QByteArray name = "C" + QByteArray::number(i);
        many.append({ name, labWords(50, i % 200 - 100, i % 7) });
        manyRows.append(u"%1: %2\t50\t%3\t%4 (from the profile's PCS Lab)"_s.arg(i + 1)
                            .arg(QString::fromLatin1(name))
                            .arg(i % 200 - 100)
                            .arg(i % 7));
    }
    QTest::newRow("5000 colours") << namedColourProfile(many) << manyRows;
}

void TestIccNamedColourSource::rowsOfAProfile()
{
    QFETCH(QByteArray, profile);
    QFETCH(QStringList, rows);
    QCOMPARE(rowsOf(profile), rows);
}

void TestIccNamedColourSource::judgedByItsHeader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QString>("nearMiss");

    const QByteArray profile = namedColourProfile(twoColours);
    QTest::newRow("named-colour profile") << profile << true << QString();
    QTest::newRow("output profile")
        << namedColourProfile(twoColours, cmsSigLabData, "", "", cmsSigOutputClass) << false
        << u"an ICC profile, but not a named-colour one (its device class is \"prtr\", not "
           "\"nmcl\")"_s;
    // The device class becomes the bytes n, m, newline, c. Because one of them is not printable,
    // the near miss shows the four bytes as hex instead of quoting them.
    QTest::newRow("unprintable device class")
        << QByteArray(profile).replace("nmcl", QByteArray("nm\nc", 4)) << false
        << u"an ICC profile, but not a named-colour one (its device class is 0x6e6d0a63, not "
           "\"nmcl\")"_s;
    // One byte short of the 128-byte header: it is not read, and there is no near miss, since
    // nothing marks it as an ICC profile.
    QTest::newRow("header cut short") << profile.first(127) << false << QString();
    // Changing the header signature takes away the mark of an ICC profile, so again there is no
    // near miss.
    QTest::newRow("no signature") << QByteArray(profile).replace("acsp", "acsq") << false
                                  << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
}

void TestIccNamedColourSource::judgedByItsHeader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reads);
    QFETCH(QString, nearMiss);
    const std::atomic<bool> stop { false };
    const SourceVerdict verdict = IccNamedColourSource().judge(InputFile(write(bytes)), {}, stop);
    QCOMPARE(verdict.reads, reads);
    QCOMPARE(verdict.nearMiss, nearMiss);
}

void TestIccNamedColourSource::brokenProfileNamesFileAndByte_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QString>("reason");

    const QByteArray good = namedColourProfile(twoColours);
    // The tag's offset is the second field of its 12-byte table entry: signature, offset, size.
    const quint32 tag = bigEndian32(good, namedColourTagEntry(good) + 4);
    const QString tagAt = u"its named-colour tag (ncl2) at byte %1"_s.arg(tag);
    // 130 is under the 132 bytes of the 128-byte header plus the 4-byte tag count.
    QTest::newRow("cut in the tag count") << broken(good, Break::CutAt,
        130) << u"it ends at byte 130, inside its header and tag count (which needs 132 bytes)"_s;
    // 144 is 132 plus the single 12-byte table entry.
    QTest::newRow("cut in the tag table") << broken(good, Break::CutAt,
        140) << u"it ends at byte 140, inside its tag table (which needs 144 bytes)"_s;
    // The tag is 84 bytes of head plus two 38-byte colours (32 name bytes and three 2-byte PCS
    // words), which makes 160. Cutting at tag + 100 leaves it 60 bytes short.
    QTest::newRow("cut in the tag") << broken(good, Break::CutAt, tag + 100)
                                    << tagAt
            + u", 160 bytes long, reaches past the end of the "
              "file at byte %1"_s.arg(tag + 100);
    // 0x7FFFFFFF is 2147483647. The reason names the real end of the file, the good profile's
    // size.
    QTest::newRow("tag past the end") << broken(good, Break::TagSizeTo, 0x7FFFFFFF)
                                      << tagAt
            + u", 2147483647 bytes long, reaches past the end of the file at byte %1"_s.arg(
                good.size());
    // 80 is under the 84-byte head, so the colour count itself lies outside the tag.
    QTest::newRow("tag shorter than its head") << broken(good, Break::TagSizeTo,
        80) << tagAt + u" is 80 bytes long, shorter than the 84 bytes of its own head"_s;
    // Three colours need 84 + 3 × 38 = 198 bytes, more than the tag's 160.
    QTest::newRow("more colours than the tag holds") << broken(good, Break::ColourCountTo,
        3) << tagAt + u" counts 3 colours of 0 device values, 198 bytes, but is 160 bytes long"_s;
    // The type field gets the four ASCII bytes "XYZ ", which the reason quotes.
    QTest::newRow("tag of another type") << broken(good, Break::TagTypeTo, 0x58595A20)
                                         << tagAt + u" is of the type \"XYZ \", not ncl2"_s;
    // broken() also sets the colour count to 0, so that the tag's size still matches and the
    // device-value count of 17 is the only fault.
    QTest::newRow("more device values than Little CMS takes")
        << broken(good, Break::DeviceValuesTo, 17)
        << tagAt
            + u" cannot be read: its colours have 17 device values, and at most 16 are read; "
              "export the profile again"_s;
    // broken() appends 65535 copies of the first colour and rewrites the tag size and the header
    // size to fit. Only the count, one above 65536, remains at fault.
    QTest::newRow("more colours than Little CMS takes") << broken(good, Break::ColoursTo, 65537)
                                                        << tagAt
            + u" cannot be read: it counts 65537 colours, and at most 65536 are read; export "
              "the profile again"_s;
    // The header's size falls one byte short of the file, so the tag, which ends at the file's
    // end, passes it.
    QTest::newRow("tag past the size the header gives")
        << broken(good, Break::ProfileSizeTo, quint32(good.size() - 1))
        << tagAt
            + u" cannot be read: it reaches past the profile's size, %1 bytes by its header; "
              "export the profile again"_s.arg(good.size() - 1);
    // The tag count of 200 is backed by 200 × 12 zero bytes at the end. Little CMS refuses to open
    // the profile, and the reason quotes its message.
    QTest::newRow("too many tags for Little CMS")
        << broken(good, Break::TagCountTo, 200)
        << u"it cannot be opened as an ICC profile (Little CMS: \"Too many tags (200)\"); export "
           "the profile again"_s;
    QTest::newRow("RGB PCS")
        << namedColourProfile(twoColours, cmsSigRgbData)
        << u"its PCS (byte 20) is neither Lab nor XYZ, so its colours have no CIE values"_s;
    // replace changes every occurrence, so both the table entry's signature and the tag's type
    // lose "ncl2".
    QTest::newRow("no ncl2 tag") << QByteArray(good).replace("ncl2", "ncl3")
                                 << u"it has no named-colour tag (ncl2), so it names no colours"_s;
    // With no prefix, the second colour's name starts one 38-byte record after the 84-byte head.
    QTest::newRow("control character in a name")
        << namedColourProfile({ twoColours.first(), { "KALIDOR\tTab", labWords(1, 2, 3) } })
        << u"the name of colour 2 (at byte %1), with its prefix and suffix, holds the byte 0x09, "
           "which is no character"_s.arg(tag + 84 + 38);
}

void TestIccNamedColourSource::brokenProfileNamesFileAndByte()
{
    QFETCH(QByteArray, profile);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(u"profile%1.icc"_s.arg(m_files));
    try {
        rowsOf(profile);
        QFAIL("a broken profile was read");
    } catch (const KalidorError &error) {
        QCOMPARE(error.path(), path);
        // startsWith lets the reason carry further text after the part under test. On failure, the
        // whole error text is shown.
        QVERIFY2(error.reason().startsWith(reason), qPrintable(error.text()));
    }
}

void TestIccNamedColourSource::converterWritesItsRecords()
{
    // The prefix is joined onto each name, so the CSV records begin with "KALIDOR ".
    const QString input = write(namedColourProfile(
        { { "Red", labWords(50, 20.5, -30.25) }, { "White", labWords(100, 0, 0) } }, cmsSigLabData,
        "KALIDOR ", ""));
    QBuffer standardOutput;
    standardOutput.open(QIODevice::WriteOnly);
    ConversionRequest request { input, u"-"_s };
    // The output path is "-", and the Converter gets the buffer as its device. The records are
    // expected to land in the buffer.
    const ConversionResult result = Converter(standardOutput).run(request);
    QCOMPARE(result.message, QString());
    QCOMPARE(result.status, ExitStatus::Done);
    // Records are comma-separated, end in CRLF, and carry the Lab numbers as the rows give them,
    // without padding.
    QCOMPARE(standardOutput.data(), "KALIDOR Red,50,20.5,-30.25\r\nKALIDOR White,100,0,0\r\n");
}

void TestIccNamedColourSource::converterTellsWhatKeepsAProfileFromBeingRead_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<ExitStatus>("status");
    QTest::addColumn<QString>("reason");

    // A profile of another device class counts as not recognised and gets the judge's near-miss
    // text.
    QTest::newRow("display profile")
        << namedColourProfile(twoColours, cmsSigLabData, "", "", cmsSigDisplayClass)
        << ExitStatus::InputNotRecognised
        << u"an ICC profile, but not a named-colour one (its device class is \"mntr\", not "
           "\"nmcl\")"_s;
    const QByteArray good = namedColourProfile(twoColours);
    // A broken named-colour profile counts as unreadable. The source's reason gets a closing hint
    // appended.
    QTest::newRow("tag past the end")
        << broken(good, Break::TagSizeTo, 0x7FFFFFFF) << ExitStatus::InputUnreadable
        << u"its named-colour tag (ncl2) at byte %1, 2147483647 bytes long, reaches past the end "
           "of the file at byte %2; the profile is cut short or broken: export it again"_s
               .arg(bigEndian32(good, namedColourTagEntry(good) + 4))
               .arg(good.size());
}

void TestIccNamedColourSource::converterTellsWhatKeepsAProfileFromBeingRead()
{
    QFETCH(QByteArray, profile);
    QFETCH(ExitStatus, status);
    QFETCH(QString, reason);
    const QString input = write(profile);
    QBuffer standardOutput;
    standardOutput.open(QIODevice::WriteOnly);
    ConversionRequest request { input, u"-"_s };
    const ConversionResult result = Converter(standardOutput).run(request);
    QCOMPARE(result.status, status);
    // The whole message is built by KalidorError::at from the input path, so the path's form in
    // the text is that class's own.
    QCOMPARE(result.message, KalidorError::at(input, reason).text());
    // A failed conversion writes nothing to the output.
    QCOMPARE(standardOutput.data(), QByteArray());
}

// Runs the tests under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestIccNamedColourSource)
#include "tst_iccnamedcoloursource.moc"
