/*
 * Tests how a CxF3 colour file is read for D50 rows: which L, a and b values each object's row
 * gets, the origin, note and conditions id recorded with them, how many passes the read takes, and
 * how objects whose values cannot be made fail the read. The helpers build XML fragments for
 * spectra, Lab, XYZ, objects and measuring conditions, and `cxf` joins them into a whole document
 * with the conditions after the objects. `Fixture` writes that document into a temporary folder
 * and opens it through `openColourTable`, and `TakenRows` collects the rows. Expected values come
 * from the same colorimetry functions, or from Little CMS conversions, so each case checks the
 * path taken rather than fixed numbers.
 */
#include "base/kalidorerror.h"
#include "base/silentobserver.h"
#include "colorimetry/colourdifference.h"
#include "colorimetry/fewestdecimals.h"
#include "colorimetry/reflectancespectrum.h"
#include "database/labvalues.h"
#include "table/cxf3/colourobjectscanner.h"
#include "table/cxf3/xmldocument.h"
#include "table/opencolourtable.h"
#include "table/rowconsumer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <lcms2.h>
#include <optional>

namespace {

// A smooth reflectance from 380 nm on, `count` factors `step` nm apart.
std::vector<double> smoothFactors(int count, double step, double peak = 560)
{
    std::vector<double> factors;
    for (int i = 0; i < count; ++i) {
        // A bell around `peak` with a half width of 90 nm: at 560 nm the distance is 0 and the
        // factor is 0.88; at 380 nm the distance is -2 and the factor is 0.08 + 0.8 / 5 = 0.24.
        const double distance = (380 + step * i - peak) / 90;
        factors.push_back(0.08 + 0.8 / (1 + distance * distance));
    }
    return factors;
}

QByteArray factorsText(const std::vector<double> &factors)
{
    QByteArray text;
    for (const double factor : factors)
        text += (text.isEmpty() ? "" : " ") + QByteArray::number(factor, 'f', 5);
    return text;
}

// An empty `start` leaves out StartWL, so the start must come from the ColorSpecification
// ("From400") or be missing altogether ("NoRange").
QByteArray spectrum(const QByteArray &factors, const QByteArray &conditions = "S10",
    const QByteArray &start = "380")
{
    const QByteArray startAttribute = start.isEmpty() ? "" : " StartWL=\"" + start + '"';
    return "<cc:ReflectanceSpectrum ColorSpecification=\"" + conditions + '"' + startAttribute + '>'
        + factors + "</cc:ReflectanceSpectrum>";
}

// The texts go in verbatim, so cases can write padding, trailing zeros or empty values to see how
// they are read.
QByteArray lab(const QByteArray &l, const QByteArray &a, const QByteArray &b,
    const QByteArray &conditions = "S10")
{
    return "<cc:ColorCIELab ColorSpecification=\"" + conditions + "\"><cc:L>" + l + "</cc:L><cc:A>"
        + a + "</cc:A><cc:B>" + b + "</cc:B></cc:ColorCIELab>";
}

// Unlike `lab`, this has no default conditions; every XYZ case names its ColorSpecification.
QByteArray xyz(
    const QByteArray &x, const QByteArray &y, const QByteArray &z, const QByteArray &conditions)
{
    return "<cc:ColorCIEXYZ ColorSpecification=\"" + conditions + "\"><cc:X>" + x + "</cc:X><cc:Y>"
        + y + "</cc:Y><cc:Z>" + z + "</cc:Z></cc:ColorCIEXYZ>";
}

// Each object takes exactly three lines of the document, unless `values` holds line breaks of its
// own.
QByteArray object(const QByteArray &name, const QByteArray &values)
{
    return "  <cc:Object ObjectType=\"Standard\" Name=\"" + name + "\">\n    <cc:ColorValues>"
        + values + "</cc:ColorValues>\n  </cc:Object>\n";
}

// The default range starts at 380 nm in 10 nm steps; an empty `range` gives a MeasurementSpec with
// no WavelengthRange at all.
QByteArray conditions(const QByteArray &id, const QByteArray &illuminant,
    const QByteArray &observer, const QByteArray &type = "Spectrum_Reflectance",
    const QByteArray &range = "<cc:WavelengthRange StartWL=\"380\" Increment=\"10\"/>")
{
    return "  <cc:ColorSpecification Id=\"" + id + "\"><cc:TristimulusSpec><cc:Illuminant>"
        + illuminant + "</cc:Illuminant><cc:Observer>" + observer
        + "</cc:Observer><cc:Method>E308_Table5</cc:Method></cc:TristimulusSpec>"
          "<cc:MeasurementSpec><cc:MeasurementType>"
        + type + "</cc:MeasurementType>" + range
        + "</cc:MeasurementSpec></cc:ColorSpecification>\n";
}

// The measuring conditions of the cases; as in the files tools write, they follow the objects.
const QByteArray allConditions = conditions("S10", "D50", "2_Degree")
    + conditions("S20", "D50", "2_Degree", "Spectrum_Reflectance",
        "<cc:WavelengthRange StartWL=\"380\" Increment=\"20\"/>")
    + conditions("S5", "D50", "2_Degree", "Spectrum_Reflectance",
        "<cc:WavelengthRange StartWL=\"380\" Increment=\"5\"/>")
    + conditions("S7", "D50", "2_Degree", "Spectrum_Reflectance",
        "<cc:WavelengthRange StartWL=\"380\" Increment=\"7\"/>")
    + conditions("From400", "D50", "2_Degree", "Spectrum_Reflectance",
        "<cc:WavelengthRange StartWL=\"400\"/>")
    + conditions("NoRange", "D50", "2_Degree", "Spectrum_Reflectance", "")
    + conditions("D65", "D65", "2_Degree") + conditions("D65Ten", "D65", "10_Degree")
    + conditions("F12", "F12", "2_Degree")
    + conditions("Emissive", "D50", "2_Degree", "Spectrum_Emissive");

QByteArray cxf(const QByteArray &objects)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n"
           "<cc:Resources>\n<cc:ObjectCollection>\n"
        + objects + "</cc:ObjectCollection>\n<cc:ColorSpecificationCollection>\n" + allConditions
        + "</cc:ColorSpecificationCollection>\n</cc:Resources>\n</cc:CxF>\n";
}

// The shape of a row's text: name, then L, a and b, tab-separated, each with the fewest decimals
// `fewestDecimalTexts` gives.
QString rowOf(const QByteArray &name, const LabValues &values)
{
    const std::array<QString, 3> texts = fewestDecimalTexts(values);
    return QString::fromUtf8(name) + u'\t' + texts[0] + u'\t' + texts[1] + u'\t' + texts[2];
}

// The expected D50 Lab of a spectrum, made by the same `labD50OfSpectrum` the reader is tested
// against.
LabValues spectrumLab(const std::vector<double> &factors, double increment, double start = 380)
{
    return labD50OfSpectrum(ReflectanceSpectrum { start, increment, factors });
}

// The XYZ values and the white are scaled so that the white's Y is 1; a file's 40 is passed here
// as 0.40.
LabValues labOfXyz(cmsCIEXYZ xyz, cmsCIEXYZ white)
{
    cmsCIELab result;
    cmsXYZ2Lab(&white, &result, &xyz);
    return { result.L, result.a, result.b };
}

// The white of every D50 value made: ASTM E308's.
const cmsCIEXYZ astmD50 { 0.96422, 1.0, 0.82521 };

// Little CMS's own Bradford adaptation of XYZ values (Y = 1) from `white` to ASTM's D50, as
// CIELAB.
LabValues bradfordToD50(cmsCIEXYZ xyz, cmsCIEXYZ white)
{
    cmsCIEXYZ adapted;
    cmsAdaptToIlluminant(&adapted, &white, &astmD50, &xyz);
    return labOfXyz(adapted, astmD50);
}

// The D65 white that the expected Bradford adaptations start from.
const cmsCIEXYZ d65 { 0.95047, 1.0, 1.08883 };

// Turns Lab under `white` back into XYZ under that white, then adapts it to D50; this is the
// expected result for a D65 Lab with no spectrum.
LabValues labToD50(const LabValues &given, cmsCIEXYZ white)
{
    const cmsCIELab lab { given.lightness, given.a, given.b };
    cmsCIEXYZ xyz;
    cmsLab2XYZ(&white, &xyz, &lab);
    return bradfordToD50(xyz, white);
}

// Takes the D50 rows of a file as the converter does, counting the passes over it.
class TakenRows final : public RowConsumer {
public:
    void take(const SourceRow &row, qsizetype tableLine) override
    {
        // Each pass over the file starts with the header line.
        if (tableLine == 0)
            ++passes;
        else
            taken.push_back(row);
    }
    // Asks for D50 values made from spectra or XYZ, as the fixture's recognition options do.
    Cxf3Values values() const override { return Cxf3Values::D50; }
    // Drops the rows of the earlier pass, so `taken` holds only the last pass's rows, while
    // `passes` keeps counting. The hook runs after the clear, before the next pass reads anything.
    void restart() override
    {
        taken.clear();
        if (betweenPasses)
            betweenPasses();
    }

    // Only data rows; header lines are counted in `passes` instead.
    std::vector<SourceRow> taken;
    int passes = 0;
    // Optional; `secondPassReadsTheFileFirstOpened` uses it to swap the file between passes.
    std::function<void()> betweenPasses;
};

// One fixture per case: its temporary folder, and with it the written file, is removed when the
// fixture goes.
class Fixture {
public:
    // Opens `bytes` as a CxF3 file for D50 rows; the failure, if it fails.
    std::optional<KalidorError> open(const QByteArray &bytes)
    {
        // Each call writes to the same name, so a second `open` on one fixture overwrites the
        // first file.
        path = m_folder.filePath(QStringLiteral("objects.cxf"));
        QFile file(path);
        // A short write would test a truncated document, so the test stops outright instead.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        file.close();
        XmlDocument document;
        SilentObserver observer;
        try {
            // The read reports its rows to `rows` as it goes, so rows taken before a failure stay
            // in `rows.taken`.
            openColourTable(path, document, observer,
                { Cxf3Recognition::AnyRootElement, Cxf3Values::D50 }, &rows);
        } catch (const KalidorError &error) {
            // A returned error, not a thrown one, lets each case inspect its line, path and
            // reason.
            return error;
        }
        return std::nullopt;
    }

    QString path;
    TakenRows rows;

private:
    QTemporaryDir m_folder;
};

} // namespace

// Each slot with a `_data` partner runs once per row added there.
class TestMeasuredValues : public QObject {
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void failures_data();
    void failures();
    void failureOfAnEarlierObjectCounts();
    void asGivenValuesNeedNoSpectrum();
    void secondPassReadsTheFileFirstOpened();
};

// Which values a row gives, and where they come from. `expected` is the row's text when the
// values are written exactly so; with `expectedLab`, the row's values must lie within ΔE2000
// 0.001 of it.
void TestMeasuredValues::rows_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QString>("expected");
    // Empty for cases compared as text; set for cases compared by ΔE2000 within 0.001.
    QTest::addColumn<std::optional<LabValues>>("expectedLab");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("conditionsId");
    // Two when the measuring conditions listed after the objects change their rows.
    QTest::addColumn<int>("passes");

    // All three spectra span 380 to 680 nm: 380 + 10 × 30, 380 + 20 × 15 and 380 + 5 × 60.
    const std::vector<double> at10 = smoothFactors(31, 10);
    const std::vector<double> at20 = smoothFactors(16, 20);
    const std::vector<double> at5 = smoothFactors(61, 5);
    const QString fromTable10 = QStringLiteral("from its spectrum (ASTM E308 Table 5, 10 nm)");
    const QString none;
    // An empty optional: the row's text must equal `expected` exactly.
    const std::optional<LabValues> exact;

    // S10 is listed as 10 nm, the step a spectrum is read at before its conditions are known, so
    // one pass is enough.
    QTest::newRow("spectrum only")
        << spectrum(factorsText(at10)) << rowOf("C", spectrumLab(at10, 10)) << exact << fromTable10
        << none << none << 1;
    // 20 nm is known only from the S20 conditions after the objects, so the objects are read a
    // second time.
    QTest::newRow("20 nm, from its conditions")
        << spectrum(factorsText(at20), "S20") << rowOf("C", spectrumLab(at20, 20)) << exact
        << QStringLiteral("from its spectrum (ASTM E308 Table 5, 20 nm)") << none << none << 2;
    // 5 nm steps are summed by CIE 15 rather than by Table 5, as the expected origin shows.
    QTest::newRow("5 nm, from its conditions")
        << spectrum(factorsText(at5), "S5") << rowOf("C", spectrumLab(at5, 5)) << exact
        << QStringLiteral("from its spectrum (CIE 15 summation, 5 nm)") << none << none << 2;
    // The same factors written with an exponent, a sign, or more digits than a double holds.
    QByteArray otherwise;
    // Each third factor takes a form of its own: i = 0 gives 0.24 as "2.4000e-1", i = 1 a leading
    // "+", i = 2 twenty more digits; line breaks separate them. All must read as the plain factors
    // would.
    for (std::size_t i = 0; i < at10.size(); ++i) {
        const QByteArray plain = QByteArray::number(at10[i], 'f', 5);
        otherwise += (i == 0 ? "" : "\n ")
            + (i % 3 == 0        ? QByteArray::number(at10[i] * 10, 'f', 4) + "e-1"
                    : i % 3 == 1 ? "+" + plain
                                 : plain + "00000000000000000001");
    }
    QTest::newRow("factors written otherwise")
        << spectrum(otherwise) << rowOf("C", spectrumLab(at10, 10)) << exact << fromTable10 << none
        << none << 1;
    // Conditions that are not listed leave the 10 nm reading in place, in a single pass.
    QTest::newRow("conditions not listed: 10 nm")
        << spectrum(factorsText(at10), "Unlisted") << rowOf("C", spectrumLab(at10, 10)) << exact
        << fromTable10 << none << none << 1;
    // Compared by ΔE2000, since a start of 385 nm is off Table 5's steps and goes through Sprague
    // interpolation to 1 nm.
    QTest::newRow("10 nm from 385 nm: interpolated to 1 nm")
        << spectrum(factorsText(at10), "S10", "385") << QString()
        << std::optional<LabValues>(spectrumLab(at10, 10, 385))
        << QStringLiteral("from its spectrum (its 10 nm values, off the steps of ASTM E308 Table "
                          "5, interpolated to 1 nm by Sprague; CIE 15 summation, 1 nm)")
        << none << none << 1;
    // With no StartWL on the spectrum, 400 nm comes from the From400 conditions, which needs the
    // second pass.
    QTest::newRow("StartWL from its conditions")
        << spectrum(factorsText(at10), "From400", "") << rowOf("C", spectrumLab(at10, 10, 400))
        << exact << fromTable10 << none << none << 2;
    // The D65 Lab gives way to the spectrum, and no note is expected for it.
    QTest::newRow("Lab for D65 with a spectrum: the spectrum's")
        << lab("10", "20", "30", "D65") + spectrum(factorsText(at10))
        << rowOf("C", spectrumLab(at10, 10)) << exact << fromTable10 << none << none << 2;

    // An instrument's own D50 Lab is kept as written, the spectrum beside it only checked.
    const LabValues own = spectrumLab(at10, 10);
    // The spectrum's own Lab rounded to two decimals, so written as Lab it stays close to the
    // spectrum.
    const QByteArray l = QByteArray::number(own.lightness, 'f', 2);
    const QByteArray a = QByteArray::number(own.a, 'f', 2);
    const QByteArray b = QByteArray::number(own.b, 'f', 2);
    const QString asGiven = QStringLiteral("as given");
    // The extra "0" after a shows that the row keeps the text as written, not a number rewritten.
    QTest::newRow("D50 Lab close to its spectrum: the Lab as written")
        << lab(l, a + "0", b) + spectrum(factorsText(at10))
        << QString::fromLatin1("C\t" + l + '\t' + a + "0\t" + b) << exact << asGiven << none
        << QStringLiteral("S10") << 1;
    // Lightness one unit higher than the spectrum's, so the written Lab and the spectrum disagree.
    const QByteArray off = QByteArray::number(own.lightness + 1, 'f', 2);
    // The note's ΔE2000 is computed here as the reader's would be and printed with two decimals.
    const QString offNote
        = QStringLiteral("its Lab values (%1, %2, %3) differ from those of its spectrum by "
                         "ΔE2000 %4, so one of them is wrong; the record gives its Lab values as "
                         "written")
              .arg(QString::fromLatin1(off), QString::fromLatin1(a), QString::fromLatin1(b),
                  QString::number(
                      deltaE2000({ off.toDouble(), a.toDouble(), b.toDouble() }, own), 'f', 2));
    const QString offRow = QStringLiteral("C\t%1\t%2\t%3").arg(off, a, b);
    QTest::newRow("D50 Lab off its spectrum: the Lab as written, noted")
        << lab(off, a, b) + spectrum(factorsText(at10)) << offRow << exact << asGiven << offNote
        << QStringLiteral("S10") << 1;
    // A Lab under unlisted conditions is still checked against its spectrum, and its conditions id
    // is kept as "Unlisted".
    QTest::newRow("Lab without conditions: off its spectrum too")
        << lab(off, a, b, "Unlisted") + spectrum(factorsText(at10)) << offRow << exact << asGiven
        << offNote << QStringLiteral("Unlisted") << 1;
    // The ΔE here is taken against the 5 nm spectrum's Lab, while the conditions id is still the
    // Lab's S10.
    QTest::newRow("D50 Lab off a 5 nm spectrum: noted")
        << lab(off, a, b) + spectrum(factorsText(at5), "S5") << offRow << exact << asGiven
        << QStringLiteral("its Lab values (%1, %2, %3) differ from those of its spectrum by "
                          "ΔE2000 %4, so one of them is wrong; the record gives its Lab values "
                          "as written")
               .arg(QString::fromLatin1(off), QString::fromLatin1(a), QString::fromLatin1(b),
                   QString::number(deltaE2000({ off.toDouble(), a.toDouble(), b.toDouble() },
                                       spectrumLab(at5, 5)),
                       'f', 2))
        << QStringLiteral("S10") << 2;
    // D50 Lab wins over XYZ under other conditions, and "-3.000" keeps its three decimals.
    QTest::newRow("D50 Lab and D65 XYZ, no spectrum: the Lab byte for byte")
        << lab("50.10", "2.50", "-3.000") + xyz("40", "42", "30", "D65")
        << QStringLiteral("C\t50.10\t2.50\t-3.000") << exact << asGiven << none
        << QStringLiteral("S10") << 2;
    // An emissive spectrum is no reflectance, so the Lab beside it is used as written.
    QTest::newRow("emissive spectrum: the Lab as written")
        << lab("50.10", "2.50", "-3.00") + spectrum(factorsText(at10), "Emissive")
        << QStringLiteral("C\t50.10\t2.50\t-3.00") << exact << QStringLiteral("as given") << none
        << QStringLiteral("S10") << 2;

    // A D65 Lab with nothing else is adapted; compared by ΔE2000 against `labToD50`.
    QTest::newRow("Lab for D65 only: Bradford")
        << lab("52.5", "-20.25", "31", "D65") << QString()
        << std::optional<LabValues>(labToD50({ 52.5, -20.25, 31 }, d65))
        << QStringLiteral("adapted from illuminant D65 (Bradford)") << none << none << 2;
    // A 10° observer cannot be adapted to 2° without a spectrum, so the Lab is kept and the reason
    // goes into the origin.
    QTest::newRow("Lab for 10° only: as written, its conditions noted")
        << lab("52.50", "-20.25", "31", "D65Ten") << QStringLiteral("C\t52.50\t-20.25\t31") << exact
        << QStringLiteral("as given, since values for observer 10_Degree need a spectrum to "
                          "become 2° values")
        << none << QStringLiteral("D65Ten") << 2;
    // F12 is listed but has no white to adapt from, so its Lab is kept as written.
    QTest::newRow("Lab for an illuminant of no known white")
        << lab("52.50", "-20.25", "31", "F12") << QStringLiteral("C\t52.50\t-20.25\t31") << exact
        << QStringLiteral("as given, since illuminant F12 has no known white to adapt from") << none
        << QStringLiteral("F12") << 2;
    // The spaces around " 50.10" and "2.50 " are dropped, while the digits stay byte for byte.
    QTest::newRow("D50 Lab only: as written, byte for byte")
        << lab(" 50.10", "2.50 ", "-3.000") << QStringLiteral("C\t50.10\t2.50\t-3.000") << exact
        << QStringLiteral("as given") << none << QStringLiteral("S10") << 1;

    // The file's 40, 42, 30 are scaled down by 100 for the expected Lab.
    QTest::newRow("XYZ for D50 only")
        << xyz("40", "42", "30", "S10") << QString()
        << std::optional<LabValues>(labOfXyz({ 0.40, 0.42, 0.30 }, { 0.96422, 1, 0.82521 }))
        << QStringLiteral("from its XYZ values") << none << none << 1;
    // The D50 white itself gives L 100, a 0 and b 0, written without decimals.
    QTest::newRow("XYZ of the D50 white")
        << xyz("96.422", "100", "82.521", "S10") << QStringLiteral("C\t100\t0\t0") << exact
        << QStringLiteral("from its XYZ values") << none << none << 1;
    // D65 XYZ is adapted by Bradford to D50 and compared within ΔE2000 0.001.
    QTest::newRow("XYZ for D65 only")
        << xyz("40", "42", "30", "D65") << QString()
        << std::optional<LabValues>(bradfordToD50({ 0.40, 0.42, 0.30 }, d65))
        << QStringLiteral("from its XYZ values, adapted from illuminant D65 (Bradford)") << none
        << none << 2;
}

void TestMeasuredValues::rows()
{
    QFETCH(QByteArray, values);
    QFETCH(QString, expected);
    QFETCH(std::optional<LabValues>, expectedLab);
    QFETCH(QString, source);
    QFETCH(QString, note);
    QFETCH(QString, conditionsId);
    QFETCH(int, passes);

    Fixture fixture;
    // One object named "C", so exactly one row is expected.
    const std::optional<KalidorError> failure = fixture.open(cxf(object("C", values)));
    QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
    QCOMPARE(fixture.rows.taken.size(), std::size_t(1));
    // Counts header lines, so one or two passes are told apart.
    QCOMPARE(fixture.rows.passes, passes);
    const SourceRow &row = fixture.rows.taken.front();
    // The row's L, a and b columns (1 to 3) are parsed back into numbers for the ΔE comparison.
    if (expectedLab) {
        const std::optional<LabValues> made = labOf(row.text.section(u'\t', 1, 1),
            row.text.section(u'\t', 2, 2), row.text.section(u'\t', 3, 3));
        QVERIFY2(made, qPrintable(row.text));
        QVERIFY2(deltaE2000(*made, *expectedLab) <= 0.001, qPrintable(row.text));
    } else {
        QCOMPARE(row.text, expected);
    }
    QCOMPARE(row.origin, source);
    QCOMPARE(row.note, note);
    QCOMPARE(row.conditionsId, conditionsId);
    QCOMPARE(row.line, qint64(5));
}

// An object whose values cannot be made fails the read, named with its line.
void TestMeasuredValues::failures_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a factor that is not a number")
        << spectrum("0.1 0.2 abc 0.3")
        << QStringLiteral("its ReflectanceSpectrum holds \"abc\", which is not a number");
    QTest::newRow("a decimal comma") << spectrum("0.1 0,2 0.3")
                                     << QStringLiteral("its ReflectanceSpectrum holds \"0,2\", "
                                                       "which is not a number");
    // Too few factors to sum; only the start of the reason is fixed, since its end comes from the
    // summing.
    QTest::newRow("fewer than three factors")
        << spectrum("0.1 0.2") << QStringLiteral("its ReflectanceSpectrum cannot be summed: ");
    // 7 nm matches no summing method tried here.
    QTest::newRow("an increment of 7 nm") << spectrum(
        "0.1 0.2 0.3 0.4", "S7") << QStringLiteral("its ReflectanceSpectrum cannot be summed: ");
    QTest::newRow("a StartWL that is no number")
        << spectrum("0.1 0.2 0.3 0.4", "S10", "abc")
        << QStringLiteral("the StartWL of its ReflectanceSpectrum, \"abc\", is not a number");
    // The spectrum has no StartWL and NoRange gives none either.
    QTest::newRow("no StartWL") << spectrum("0.1 0.2 0.3 0.4", "NoRange", "")
                                << QStringLiteral("its ReflectanceSpectrum gives no StartWL, nor "
                                                  "does its ColorSpecification");
    // An empty spectrum fails even with a usable Lab beside it.
    QTest::newRow("an empty spectrum")
        << spectrum("") + lab("50", "0", "0") << QStringLiteral("ReflectanceSpectrum is empty");
    QTest::newRow("emissive spectrum alone")
        << spectrum("0.1 0.2 0.3 0.4", "Emissive")
        << QStringLiteral("its ReflectanceSpectrum is measured as Spectrum_Emissive, not as "
                          "reflectance or transmittance, and it has no ColorCIELab");
    // 10° XYZ, unlike a 10° Lab, has nothing to keep as given, so it fails.
    QTest::newRow("XYZ for 10° alone")
        << xyz("40", "42", "30", "D65Ten")
        << QStringLiteral("it gives XYZ values for observer 10_Degree alone, and they need a "
                          "spectrum to become 2° values");
    // A decimal comma makes the XYZ fail, as it does for spectrum factors.
    QTest::newRow("XYZ not numbers") << xyz("40", "4,2", "30", "S10")
                                     << QStringLiteral("its ColorCIEXYZ values are not plain "
                                                       "decimal numbers");
    // Only ColorSRGB, which gives no values for a row.
    QTest::newRow("nothing to give values")
        << QByteArray("<cc:ColorSRGB><cc:R>1</cc:R></cc:ColorSRGB>")
        << QStringLiteral(
               "no ColorCIELab, ReflectanceSpectrum or ColorCIEXYZ in its first ColorValues");
    // Values that overflow the sums, or make values no colour has, never reach a record.
    const QString farOff = QStringLiteral("its ReflectanceSpectrum cannot be summed: it gives L* ");
    // The reasons go on with the L* found, so only this common start is matched.
    QTest::newRow("a value of 1e308") << spectrum("0.1 1e308 0.3") << farOff;
    QTest::newRow("a value of -1e308") << spectrum("0.1 -1e308 0.3") << farOff;
    // Each value is finite, but their sum overflows.
    QTest::newRow("36 values of 1.7e308")
        << spectrum(QByteArrayList(36, "1.7e308").join(' ')) << farOff;
    QTest::newRow("a value of 1e100") << spectrum("0.1 1e100 0.3") << farOff;
    // Finite, but a thousand times a perfect white: L* 1144, just beyond the limit.
    QTest::newRow("values of 1000") << spectrum("1000 1000 1000") << farOff;
    QTest::newRow("a value of 1e200, 20 nm") << spectrum("0.1 1e200 0.3", "S20") << farOff;
    // "1" followed by 200 zeros: 1e200 written out in full, which plain decimal reading must still
    // take.
    const QByteArray huge = '1' + QByteArray(200, '0');
    QTest::newRow("XYZ of 1e200")
        << xyz(huge, "42", "30", "S10")
        << QStringLiteral("its ColorCIEXYZ values cannot be made into D50 values: it gives L* ");
    QTest::newRow("XYZ of 1e200 for D65")
        << xyz("40", huge, "30", "D65")
        << QStringLiteral("its ColorCIEXYZ values cannot be made into D50 values: it gives L* ");
    // An adapted Lab beyond the limit fails like a summed one.
    QTest::newRow("Lab of 1e200 for D65") << lab(huge, "0", "0",
        "D65") << QStringLiteral("its ColorCIELab values cannot be adapted to D50: it gives L* ");
    // A Lab with an empty A fails the object even though its spectrum could give values.
    QTest::newRow("a broken Lab beside a spectrum")
        << lab("50", "", "0") + spectrum("0.1 0.2 0.3 0.4") << QStringLiteral("A is empty");
}

void TestMeasuredValues::failures()
{
    QFETCH(QByteArray, values);
    QFETCH(QString, reason);

    Fixture fixture;
    const std::optional<KalidorError> failure = fixture.open(
        cxf(object("Good", spectrum(factorsText(smoothFactors(31, 10)))) + object("Bad", values)));
    QVERIFY(failure);
    QCOMPARE(failure->line(), qint64(8));
    QCOMPARE(failure->path(), fixture.path);
    const QString expected = QStringLiteral("colour object \"Bad\": ") + reason;
    // Matched by its start, since some reasons end with computed values.
    QVERIFY2(failure->reason().startsWith(expected), qPrintable(failure->reason()));
    // The rows before it were taken, as for any failing object.
    QCOMPARE(fixture.rows.taken.size(), std::size_t(1));
    // Column 0 is the name, which shows that the row taken is Good's.
    QCOMPARE(fixture.rows.taken.front().text.section(u'\t', 0, 0), QStringLiteral("Good"));
}

// Values are made once the file is read; an object whose values cannot be made still fails
// the read before a later one that fails while it is read.
void TestMeasuredValues::failureOfAnEarlierObjectCounts()
{
    // Both objects would fail: First on "x" once values are made, Second on its bare ColorSRGB.
    Fixture fixture;
    const std::optional<KalidorError> failure = fixture.open(
        cxf(object("First", spectrum("0.1 x 0.3")) + object("Second", "<cc:ColorSRGB/>")));
    QVERIFY(failure);
    QVERIFY2(failure->reason().startsWith(QStringLiteral("colour object \"First\"")),
        qPrintable(failure->reason()));
    // First is the only object that could give a row and it failed, so nothing is taken.
    QVERIFY(fixture.rows.taken.empty());
}

// Without D50 values, spectra and XYZ are not read: the Lab is written as it stands, and an
// object with a spectrum alone fails with a pointer to the converter's --d50.
void TestMeasuredValues::asGivenValuesNeedNoSpectrum()
{
    // Reads with `scanColourObjects` directly, without the D50 fixture.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("objects.cxf"));
    QFile file(path);
    // "Kept" has a D65 Lab and an unreadable spectrum; the spectrum is never read, so it does not
    // fail.
    const QByteArray bytes = cxf(object("Kept", lab("50.10", "2.5", "-3", "D65") + spectrum("bad"))
        + object("Spectral", spectrum(factorsText(smoothFactors(31, 10)))));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const ColourObjects objects = scanColourObjects(path);
    // The failure of "Spectral" is reported in `objects.failure`, beside the rows made before it,
    // rather than thrown.
    QCOMPARE(objects.rows.size(), std::size_t(1));
    QCOMPARE(objects.rows.front().text, QStringLiteral("Kept\t50.10\t2.5\t-3"));
    QCOMPARE(objects.rows.front().conditionsId, QStringLiteral("D65"));
    // Lab taken as it stands records no origin.
    QVERIFY(objects.rows.front().origin.isEmpty());
    QVERIFY(objects.failure);
    QCOMPARE(objects.failure->reason(),
        QStringLiteral("colour object \"Spectral\": no ColorCIELab in its first ColorValues; "
                       "kalidor-convert --d50 computes its L, A and B values from its "
                       "ReflectanceSpectrum"));
}

// The measuring conditions listed after the objects call for a second pass; it reads the file
// that was opened, also when the path names another file by then.
void TestMeasuredValues::secondPassReadsTheFileFirstOpened()
{
    const std::vector<double> at20 = smoothFactors(16, 20);
    Fixture fixture;
    // Runs from `restart`, between the passes; it writes a file with a "Swapped" object and moves
    // it to the opened path.
    fixture.rows.betweenPasses = [&fixture, &at20] {
        const QString other = fixture.path + QStringLiteral(".other");
        QFile file(other);
        const QByteArray bytes = cxf(object("Swapped", spectrum(factorsText(at20), "S20")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the other file");
        file.close();
        // QFile::rename does not replace an existing file, so the old one is removed first.
        if (!QFile::remove(fixture.path) || !QFile::rename(other, fixture.path))
            qFatal("cannot put the other file in place");
    };
    const std::optional<KalidorError> failure
        = fixture.open(cxf(object("C", spectrum(factorsText(at20), "S20"))));
    QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
    QCOMPARE(fixture.rows.passes, 2);
    QCOMPARE(fixture.rows.taken.size(), std::size_t(1));
    // "C" and not "Swapped": the second pass still reads the first file's content.
    QCOMPARE(fixture.rows.taken.front().text, rowOf("C", spectrumLab(at20, 20)));
}

// Runs the tests without a GUI application; the moc file is included because the test class is
// declared in this file.
QTEST_GUILESS_MAIN(TestMeasuredValues)
#include "tst_measuredvalues.moc"
