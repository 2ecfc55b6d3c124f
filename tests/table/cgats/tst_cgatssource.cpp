#include "base/kalidorerror.h"
#include "base/silentobserver.h"
#include "cli/converter.h"
#include "colorimetry/colourdifference.h"
#include "table/cgats/cgatssource.h"
#include "table/cxf3/xmldocument.h"
#include "table/opencolourtable.h"
#include "table/rowconsumer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString header = u"Name\tL*\ta*\tb*"_s;
const QString realFile
    = QStringLiteral(KALIDOR_TEST_DATA "/cgats/xrite-spectrolino-measurements.txt");

// A CGATS file of one table: its header lines, fields and data rows, CR LF ended.
QByteArray cgats(const QByteArray &headerLines, const QByteArray &fields,
    const QList<QByteArray> &rows, qsizetype fieldCount = -1)
{
    const qsizetype count = fieldCount >= 0 ? fieldCount : fields.split(' ').size();
    QByteArray text = "CGATS.17\r\n" + headerLines + "NUMBER_OF_FIELDS " + QByteArray::number(count)
        + "\r\nBEGIN_DATA_FORMAT\r\n" + fields + "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS "
        + QByteArray::number(rows.size()) + "\r\nBEGIN_DATA\r\n";
    for (const QByteArray &row : rows)
        text += row + "\r\n";
    return text + "END_DATA\r\n";
}

// Two of the real file's spectra (X4 and X7), nm380 … nm730 on 0–1.
const QList<QByteArray> realSpectra {
    "0.1763 0.1738 0.1715 0.1696 0.1080 0.1827 0.0705 0.1838 0.1812 0.1791 0.1516 0.1723 0.1762 "
    "0.1788 0.1781 0.1781 0.1790 0.1803 0.1809 0.1813 0.1815 0.1817 0.1838 0.1850 0.1852 0.1838 "
    "0.1817 0.1792 0.1848 0.1670 0.1645 0.1622 0.1602 0.1583 0.1560 0.1543",
    "0.9009 0.9024 0.9046 0.9075 0.2054 0.9050 0.1256 0.9134 0.9142 0.9144 0.3975 0.6645 0.8435 "
    "0.8949 0.9155 0.9150 0.9146 0.9143 0.9117 0.9139 0.9158 0.9119 0.9118 0.9084 0.9073 0.9047 "
    "0.9025 0.9018 0.9095 0.9042 0.9022 0.9021 0.9028 0.9033 0.9030 0.9060",
};

QByteArray spectralFields(const QByteArray &prefix)
{
    QByteArray fields;
    for (int nm = 380; nm <= 730; nm += 10)
        fields += ' ' + prefix + QByteArray::number(nm);
    return fields;
}

QByteArray timesHundred(const QByteArray &spectrum)
{
    QByteArray scaled;
    for (const QByteArray &value : spectrum.split(' '))
        scaled += ' ' + QByteArray::number(value.toDouble() * 100, 'f', 2);
    return scaled;
}

// The real file's colours as ArgyllCMS 2.3.1 (Debian's argyll) sums them, D50 and the 1931 2°
// observer: its XYZ made CIELAB against its own D50 white, a row of 100s summed beside them
// (its LAB_ columns take the ICC white instead, which gives a flat 50 % spectrum a* 0.005,
// b* -0.014). The file's columns made into a .ti3 (SPEC_NNN on 0–100), summed and made Lab:
//   f=tests/data/cgats/xrite-spectrolino-measurements.txt
//   tr -d '\r' < $f > plain.txt
//   awk -F'\t' '/^BEGIN_DATA$/{d=1;next} /^END_DATA/{d=0}
//     d{printf "%s %s %s %s",$2,$3,$4,$5; for(i=6;i<=41;i++) printf " %.4f",$i*100
//       print ""}' plain.txt > rows.txt
//   { printf 'CTI3\n\nDESCRIPTOR "x"\nORIGINATOR "x"\nCREATED "x"\nDEVICE_CLASS "OUTPUT"\n'
//     printf 'COLOR_REP "RGB_LAB"\nSPECTRAL_BANDS "36"\nSPECTRAL_START_NM "380.000000"\n'
//     printf 'SPECTRAL_END_NM "730.000000"\nSPECTRAL_NORM "100.000000"\n\nNUMBER_OF_FIELDS 40\n'
//     printf 'BEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B'
//     for w in $(seq 380 10 730); do printf ' SPEC_%d' $w; done
//     printf '\nEND_DATA_FORMAT\n\nNUMBER_OF_SETS 11\nBEGIN_DATA\n'; cat rows.txt
//     printf 'WHITE 1 1 1'; for i in $(seq 36); do printf ' 100'; done
//     printf '\nEND_DATA\n'; } > in.ti3
//   spec2cie -n -i D50 -o 1931_2 in.ti3 out.ti3
//   awk '/^WHITE /{xw=$5;yw=$6;zw=$7} /^X[0-9]/{n++;x[n]=$5;y[n]=$6;z[n]=$7;id[n]=$1}
//     function f(t){return t>216/24389?exp(log(t)/3):(24389/27*t+16)/116}
//     END{for(i=1;i<=n;i++){fx=f(x[i]/xw);fy=f(y[i]/yw);fz=f(z[i]/zw)
//       printf "%s %.4f %.4f %.4f\n",id[i],116*fy-16,500*(fx-fy),200*(fy-fz)}}' out.ti3
// Measured: ΔE2000 0.0008 (X1) to 0.0094 (X10) from the rows read here.
const QList<std::pair<QString, LabValues>> argyllLab {
    { u"X1"_s, { 6.4937, -0.2115, -0.0643 } },
    { u"X2"_s, { 6.5733, -0.2816, 0.0115 } },
    { u"X3"_s, { 6.5184, -0.1412, 0.0945 } },
    { u"X4"_s, { 49.4891, -0.8647, 4.7416 } },
    { u"X5"_s, { 49.5269, -0.8554, 4.7450 } },
    { u"X6"_s, { 49.5393, -0.8575, 4.7768 } },
    { u"X7"_s, { 95.8882, -3.2102, 15.0871 } },
    { u"X8"_s, { 95.9718, -3.2347, 15.0351 } },
    { u"X9"_s, { 95.9937, -3.2325, 14.9774 } },
    { u"X10"_s, { 96.0309, -3.2504, 14.9814 } },
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

LabValues labOfRow(const QString &row)
{
    const QStringList fields = row.split(u'\t');
    return { fields.value(1).toDouble(), fields.value(2).toDouble(), fields.value(3).toDouble() };
}

// Fails unless every row of `lines` after the header names the colour of `expected` at its
// index and lies within ΔE2000 `limit` of its values.
void compareWithin(
    const QStringList &lines, const QList<std::pair<QString, LabValues>> &expected, double limit)
{
    QCOMPARE(lines.size(), expected.size() + 1);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QString &row = lines[i + 1];
        QCOMPARE(row.section(u'\t', 0, 0), expected[i].first);
        const double difference = deltaE2000(labOfRow(row), expected[i].second);
        QVERIFY2(difference <= limit,
            qPrintable(u"%1: ΔE2000 %2 from ArgyllCMS's values"_s.arg(row).arg(difference)));
    }
}

} // namespace

class TestCgatsSource : public QObject {
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void valuesAsWritten_data();
    void valuesAsWritten();
    void spectralScales_data();
    void spectralScales();
    void realFileAgainstArgyll();
    void failures_data();
    void failures();
    void textTableWins();
    void converterOnRealFile();

private:
    OpenedTable open(const QByteArray &bytes, RowConsumer *consumer = nullptr);

    QTemporaryDir m_dir;
    QString m_path;
};

OpenedTable TestCgatsSource::open(const QByteArray &bytes, RowConsumer *consumer)
{
    m_path = m_dir.filePath(u"measurements.txt"_s);
    if (!writeFile(m_path, bytes))
        return {};
    XmlDocument document;
    SilentObserver observer;
    return openColourTable(m_path, document, observer, {}, consumer);
}

// Lab values stated for D50 with 2° (or for nothing) are the rows' values as the file writes
// them. Each row comes with its line in the file and where its values come from.
void TestCgatsSource::rows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<qint64>>("fileLines");
    QTest::addColumn<QString>("origin");

    const QList<QByteArray> named { "1 \"KALIDOR Caf\xC3\xA9\" 62.15 -3.50 12.75",
        "2 \"Paper white\" 95.00 0.10 -2.00" };
    const QStringList namedRows { u"KALIDOR Café\t62.15\t-3.50\t12.75"_s,
        u"Paper white\t95.00\t0.10\t-2.00"_s };
    const QByteArray namedFields = "SAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B";
    QTest::newRow("Lab, D50 and 2\u00B0 named")
        << cgats("ILLUMINANT \"D50\"\r\nOBSERVER \"2\"\r\n", namedFields, named) << namedRows
        << QList<qint64> { 10, 11 } << u"as given"_s;
    QTest::newRow("Lab, D50 and 2\u00B0 in MEASUREMENT_SOURCE") << cgats(
        "MEASUREMENT_SOURCE \"Illumination=D50\tObserverAngle=2\xC2\xB0\"\r\n", namedFields,
        named) << namedRows << QList<qint64> { 9, 10 } << u"as given"_s;
    QTest::newRow("SAMPLE_ID only, no conditions")
        << cgats("", "SAMPLE_ID LAB_L LAB_A LAB_B", { "A1 50.5 1.25 -2", "A2 20 0 0" })
        << QStringList { u"A1\t50.5\t1.25\t-2"_s, u"A2\t20\t0\t0"_s } << QList<qint64> { 8, 9 }
        << u"as given"_s;
    QTest::newRow("UTF-8 with a byte order mark")
        << "\xEF\xBB\xBF" + cgats("", "SAMPLE_ID LAB_L LAB_A LAB_B", { "A1 50 1 2" })
        << QStringList { u"A1\t50\t1\t2"_s } << QList<qint64> { 8 } << u"as given"_s;
    QTest::newRow("two tables") << cgats("", "SAMPLE_ID LAB_L LAB_A LAB_B", { "A1 50 1 2" })
            + cgats("", "SAMPLE_ID LAB_L LAB_A LAB_B", { "B1 60 3 4" })
                                << QStringList { u"A1\t50\t1\t2"_s, u"B1\t60\t3\t4"_s }
                                << QList<qint64> { 8, 17 } << u"as given"_s;
    // D65 Lab beside no spectrum: adapted to D50.
    QTest::newRow("Lab for D65 and 2\u00B0")
        << cgats("ILLUMINANT \"D65\"\r\n", "SAMPLE_ID LAB_L LAB_A LAB_B", { "A1 50 0 0" })
        << QStringList { u"A1\t50\t0\t0"_s } << QList<qint64> { 9 }
        << u"adapted from illuminant D65 (Bradford)"_s;
}

void TestCgatsSource::rows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(QList<qint64>, fileLines);
    QFETCH(QString, origin);

    class Rows final : public RowConsumer {
    public:
        QStringList texts;
        QList<qint64> lines;
        QStringList origins;
        QStringList notes;
        void take(const SourceRow &row, qsizetype tableLine) override
        {
            if (tableLine == 0)
                return; // the header line
            texts.append(row.text);
            lines.append(row.line);
            origins.append(row.origin);
            notes.append(row.note);
        }
    } taken;
    try {
        const OpenedTable table = open(bytes, &taken);
        QVERIFY(dynamic_cast<const CgatsSource *>(table.source));
    } catch (const KalidorError &error) {
        QFAIL(qPrintable(error.text()));
    }
    QCOMPARE(taken.texts, rows);
    QCOMPARE(taken.lines, fileLines);
    QCOMPARE(taken.origins, QStringList(rows.size(), origin));
    QCOMPARE(taken.notes, QStringList(rows.size()));
}

// Values taken as given are the file's own texts, byte for byte, whatever the parser makes of
// them, in the records kalidor-convert writes; a text that is no plain decimal number is written
// all the same, and its record warned of.
void TestCgatsSource::valuesAsWritten_data()
{
    QTest::addColumn<QByteArray>("headerLines");
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QList<WarningKind>>("warnings");

    const QByteArray d50 = "ILLUMINANT \"D50\"\r\nOBSERVER \"2\"\r\n";
    QTest::newRow("trailing zeros, D50 and 2\u00B0")
        << d50 << QByteArray("95.00 0.10 -2.00") << QByteArray("A1,95.00,0.10,-2.00")
        << QList<WarningKind> {};
    QTest::newRow("trailing zeros, no conditions")
        << QByteArray() << QByteArray("50.50 -0.50 0.0") << QByteArray("A1,50.50,-0.50,0.0")
        << QList<WarningKind> {};
    QTest::newRow("a plus sign, leading zeros")
        << d50 << QByteArray("+1.5 007 -000.250") << QByteArray("A1,+1.5,007,-000.250")
        << QList<WarningKind> {};
    QTest::newRow("more digits than the parser writes")
        << d50 << QByteArray("62.123456789012 -3.1415926535897 0.000000000001")
        << QByteArray("A1,62.123456789012,-3.1415926535897,0.000000000001")
        << QList<WarningKind> {};
    QTest::newRow("quoted") << d50 << QByteArray("\"50.10\" \"-1.0\" 2")
                            << QByteArray("A1,50.10,-1.0,2") << QList<WarningKind> {};
    QTest::newRow("an exponent") << d50 << QByteArray("5.0e1 -2.5E-1 0")
                                 << QByteArray("A1,5.0e1,-2.5E-1,0")
                                 << QList<WarningKind> { WarningKind::Value, WarningKind::Value };
    QTest::newRow("no digit before the point")
        << QByteArray() << QByteArray(".5 -.25 1.") << QByteArray("A1,.5,-.25,1.")
        << QList<WarningKind> { WarningKind::Value, WarningKind::Value, WarningKind::Value };
    // Made values are written anew, from the parser's reading.
    QTest::newRow("D65, adapted") << QByteArray("ILLUMINANT \"D65\"\r\n")
                                  << QByteArray("50.00 0.00 0.00") << QByteArray("A1,50,0,0")
                                  << QList<WarningKind> {};
}

void TestCgatsSource::valuesAsWritten()
{
    QFETCH(QByteArray, headerLines);
    QFETCH(QByteArray, values);
    QFETCH(QByteArray, record);
    QFETCH(QList<WarningKind>, warnings);

    m_path = m_dir.filePath(u"values.txt"_s);
    QVERIFY(
        writeFile(m_path, cgats(headerLines, "SAMPLE_ID LAB_L LAB_A LAB_B", { "A1 " + values })));
    QBuffer standardOutput;
    standardOutput.open(QIODevice::WriteOnly);
    const ConversionResult result = Converter(standardOutput).run({ m_path, u"-"_s });
    QCOMPARE(result.status, ExitStatus::Done);
    QCOMPARE(standardOutput.data(), record + "\r\n");
    QList<WarningKind> kinds;
    for (const RecordWarning &warning : result.warnings)
        kinds.append(warning.kind);
    QCOMPARE(kinds, warnings);
}

// Spectra on 0–1, on 0–100 told by their values or by SPECTRAL_NORM, under any of the three
// names of spectral fields, are summed alike: to ArgyllCMS's values of X4 and X7 (see
// argyllLab). Lab values for other conditions than D50 with 2° give way to the spectrum.
void TestCgatsSource::spectralScales_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const auto rows = [](bool hundred, const QByteArray &lab = QByteArray()) {
        return QList<QByteArray> { "X4" + lab + ' '
                + (hundred ? timesHundred(realSpectra[0]) : realSpectra[0]),
            "X7" + lab + ' ' + (hundred ? timesHundred(realSpectra[1]) : realSpectra[1]) };
    };
    QTest::newRow("nmNNN on 0-1") << cgats("", "SAMPLE_NAME" + spectralFields("nm"), rows(false));
    QTest::newRow("SPECTRAL_NNN on 0-100 by the values")
        << cgats("", "SAMPLE_NAME" + spectralFields("SPECTRAL_"), rows(true));
    QTest::newRow("SPEC_NNN on 0-100 by SPECTRAL_NORM")
        << cgats("SPECTRAL_NORM \"100\"\r\n", "SAMPLE_ID" + spectralFields("SPEC_"), rows(true));
    QTest::newRow("Lab for D65 and 10\u00B0 beside the spectrum")
        << cgats("ILLUMINATION_NAME \"D65\"\r\nOBSERVER_ANGLE \"10\"\r\n",
               "SAMPLE_NAME LAB_L LAB_A LAB_B" + spectralFields("nm"), rows(false, " 1 2 3"));
}

void TestCgatsSource::spectralScales()
{
    QFETCH(QByteArray, bytes);

    try {
        const OpenedTable table = open(bytes);
        compareWithin(table.lines.lines, { argyllLab[3], argyllLab[6] }, 0.01);
    } catch (const KalidorError &error) {
        QFAIL(qPrintable(error.text()));
    }
}

// The instrument's own dialect reads, and its spectra sum to ArgyllCMS's values.
void TestCgatsSource::realFileAgainstArgyll()
{
    try {
        XmlDocument document;
        SilentObserver observer;
        const OpenedTable table = openColourTable(realFile, document, observer);
        QVERIFY(dynamic_cast<const CgatsSource *>(table.source));
        compareWithin(table.lines.lines, argyllLab, 0.01);
        QCOMPARE(table.lines.fileLines.mid(1),
            (QList<qint64> { 15, 16, 17, 18, 19, 20, 21, 22, 23, 24 }));
    } catch (const KalidorError &error) {
        QFAIL(qPrintable(error.text()));
    }
}

void TestCgatsSource::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no name field") << cgats("", "LAB_L LAB_A LAB_B", { "50 1 2" }) << qint64(3)
                                   << u"names no SAMPLE_NAME or SAMPLE_ID field"_s;
    QTest::newRow("NUMBER_OF_FIELDS against the format")
        << cgats("", "SAMPLE_ID LAB_L LAB_A LAB_B", { "A1 50 1 2" }, 5) << qint64(5)
        << u"its NUMBER_OF_FIELDS gives 5, but the data format names 4 fields"_s;
    QTest::newRow("a row short of a value")
        << cgats("", "SAMPLE_ID LAB_L LAB_A LAB_B", { "A1 50 1 2", "A2 50 1", "A3 50 1 2" })
        << qint64(9) << u"its data row holds 3 values, but the data format names 4 fields"_s;
    QTest::newRow("a row with a value too many") << cgats("", "SAMPLE_ID LAB_L LAB_A LAB_B",
        { "A1 50 1 2 3" }) << qint64(8) << u"its data row holds 5 values"_s;
    QTest::newRow("a value that is no number")
        << cgats("", "SAMPLE_ID LAB_L LAB_A LAB_B", { "A1 50 1 2", "A2 50 abc 2" }) << qint64(9)
        << u"its LAB_A value \"abc\" is not a number"_s;
    QTest::newRow("a spectral value that is no number") << cgats("", "SAMPLE_ID nm400 nm410 nm420",
        { "A1 0.5 x 0.5" }) << qint64(8) << u"its nm410 value \"x\" is not a number"_s;
    QTest::newRow("no values") << cgats("", "SAMPLE_ID RGB_R RGB_G RGB_B", { "A1 1 2 3" })
                               << qint64(3) << u"names no LAB_L"_s;
    QTest::newRow("uneven spectral fields")
        << cgats("", "SAMPLE_ID nm400 nm410 nm430", { "A1 0.5 0.5 0.5" }) << qint64(3)
        << u"its spectral field nm430 breaks the even steps of 10 nm"_s;
    QTest::newRow("truncated in its data")
        << cgats("", "SAMPLE_ID LAB_L LAB_A LAB_B", { "A1 50 1 2", "A2 50 1 2" }).chopped(21)
        << qint64(7) << u"its NUMBER_OF_SETS gives 2 rows, but its data holds 1"_s;
}

void TestCgatsSource::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, line);
    QFETCH(QString, reason);

    try {
        const OpenedTable table = open(bytes);
        QFAIL(qPrintable(u"read, as %1 lines"_s.arg(table.lines.size())));
    } catch (const KalidorError &error) {
        QCOMPARE(error.path(), m_path);
        QCOMPARE(error.line(), line);
        QVERIFY2(error.reason().contains(reason), qPrintable(error.text()));
    }
}

// Text tables are asked first: a file that holds their header line stays one, data format or
// not.
void TestCgatsSource::textTableWins()
{
    const QByteArray bytes = cgats("", "SAMPLE_ID LAB_L LAB_A LAB_B", { "A1 50 1 2" })
        + "Name\tL*\ta*\tb*\r\nKALIDOR 1\t50\t1\t2\r\n";
    try {
        const OpenedTable table = open(bytes);
        QVERIFY(table.isTextTable());
    } catch (const KalidorError &error) {
        QFAIL(qPrintable(error.text()));
    }
}

// kalidor-convert's own run, every colour taken, to the bytes of a CSV database.
void TestCgatsSource::converterOnRealFile()
{
    const QString output = m_dir.filePath(u"records.csv"_s);
    QBuffer standardOutput;
    standardOutput.open(QIODevice::WriteOnly);
    ConversionRequest request { realFile, output };
    const ConversionResult result = Converter(standardOutput).run(request);
    QCOMPARE(result.status, ExitStatus::Done);
    QFile saved(output);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(),
        QByteArray("X1,6.494,-0.212,-0.064\r\nX2,6.573,-0.282,0.012\r\nX3,6.518,-0.142,0.095\r\n"
                   "X4,49.489,-0.867,4.746\r\nX5,49.527,-0.858,4.75\r\nX6,49.539,-0.859,4.781\r\n"
                   "X7,95.888,-3.215,15.101\r\nX8,95.972,-3.239,15.049\r\n"
                   "X9,95.994,-3.237,14.991\r\nX10,96.031,-3.255,14.996\r\n"));
}

QTEST_GUILESS_MAIN(TestCgatsSource)
#include "tst_cgatssource.moc"
