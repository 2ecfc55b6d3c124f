/*
 * Checks how CxF3 files that carry spot-ink characterisations are opened: each ink should give one
 * named-colour row holding the values of its solid. Fixture files come from the test data folder
 * or are built in memory by x4File and ink, then written into a temporary folder. openAs opens
 * each file the way one of three hosts would: the converter through a RecordingConsumer, asking
 * for values as given or D50, or the window with no consumer. It then flattens the rows, file
 * lines, origins and notes into an Opened for comparison. Every case runs all three hosts in turn
 * and expects the same outcome from each.
 */
#include "base/kalidorerror.h"
#include "base/silentobserver.h"
#include "colorimetry/colourdifference.h"
#include "colorimetry/reflectancespectrum.h"
#include "database/labvalues.h"
#include "openedkind.h"
#include "table/cxf3/xmldocument.h"
#include "table/opencolourtable.h"
#include "table/rowconsumer.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

// Lets QTest data columns and QFETCH carry a Cxf3Recognition, as the recognition cases need.
Q_DECLARE_METATYPE(Cxf3Recognition)

namespace {

// The fixture folder, a compile-time path with the folder name appended by literal concatenation;
// fixture names are appended to it.
const QString data = QStringLiteral(KALIDOR_TEST_DATA "/cxf-x4/");

// The objects of the files the cases build: a tint, a solid, a solid over black, one a line
// from line 4 on.
const QByteArray tintObject
    = "<cc:Object Name=\"Ink 40\" Id=\"i40\"><cc:ColorValues><cc:ColorCIELab>"
      "<cc:L>70</cc:L><cc:A>10</cc:A><cc:B>-20</cc:B></cc:ColorCIELab>"
      "</cc:ColorValues></cc:Object>\n";
const QByteArray solidObject = "<cc:Object Name=\"Ink 100\" Id=\"i100\"><cc:ColorValues>"
                               "<cc:ColorCIELab><cc:L>40.5</cc:L><cc:A>20</cc:A><cc:B>-45.25</cc:B>"
                               "</cc:ColorCIELab></cc:ColorValues></cc:Object>\n";
const QByteArray overBlackObject = "<cc:Object Name=\"Ink over black\" Id=\"ik\"><cc:ColorValues>"
                                   "<cc:ColorCIELab><cc:L>9</cc:L><cc:A>1</cc:A><cc:B>-2</cc:B>"
                                   "</cc:ColorCIELab></cc:ColorValues></cc:Object>\n";
// The 59-byte namespace URI for spot-ink data, declared for the x4 prefix by x4File and searched
// for at set byte offsets in the recognition cases.
const QByteArray spotInkUri = "http://colorexchangeformat.com/CxF3-SpotInkCharacterisation";

// A CxF3 file (its root line) whose spot-ink data, `inks`, starts on line 8, with the prefix x4
// declared by CustomResources; `objects` are on lines 4 to 6.
QByteArray x4File(
    const QByteArray &inks, const QByteArray &objects = tintObject + solidObject + overBlackObject)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n"
           "><cc:Resources><cc:ObjectCollection>\n"
        + objects + "</cc:ObjectCollection><cc:CustomResources xmlns:x4=\"" + spotInkUri + "\">\n"
        + inks + "</cc:CustomResources></cc:Resources></cc:CxF>\n";
}

// A set of Measurements on `background`, each given by its attributes.
struct MeasurementSet {
    // Written into the Background attribute as it stands; the failure cases show that any value
    // containing "black", in any letter case, marks a set measured over black.
    QByteArray background;
    QByteArrayList measurements;
};

// A SpotInkCharacterisation with `attributes`, one element a line: itself, then each set and its
// Measurements in turn.
QByteArray ink(const QByteArray &attributes, const std::vector<MeasurementSet> &sets)
{
    // The attributes are pasted in verbatim, so a case can leave out SpotInkName or write Name
    // instead.
    QByteArray text = "<x4:SpotInkCharacterisation " + attributes + ">\n";
    for (const MeasurementSet &set : sets) {
        // Each set takes one line for its start tag, one per Measurement and one for its end tag,
        // which fixes the line numbers the failure cases expect.
        text += "<x4:MeasurementSet Background=\"" + set.background + "\">\n";
        for (const QByteArray &measurement : set.measurements)
            text += "<x4:Measurement " + measurement + "/>\n";
        text += "</x4:MeasurementSet>\n";
    }
    return text + "</x4:SpotInkCharacterisation>\n";
}

// The usual ink: a tint of 40 and the solid on the paper, the solid over black.
QByteArray usualInk(const QByteArray &name = "Ink")
{
    return ink("SpotInkName=\"" + name + "\"",
        { { "Paper",
              { R"(TintLevel="40" ObjectRef="i40")", R"(TintLevel="100" ObjectRef="i100")" } },
            { "Black", { R"(TintLevel="100" ObjectRef="ik")" } } });
}

// A smooth reflectance from 380 nm on, 31 factors 10 nm apart.
std::vector<double> smoothFactors()
{
    std::vector<double> factors;
    for (int i = 0; i < 31; ++i) {
        // A peak at 600 nm: i = 22 gives distance 0 and factor 0.75, i = 0 (380 nm) gives 0.05 +
        // 0.7 / 8.5625, about 0.1318, and i = 30 (680 nm) gives 0.05 + 0.35 = 0.4.
        const double distance = (380 + 10 * i - 600) / 80.0;
        factors.push_back(0.05 + 0.7 / (1 + distance * distance));
    }
    return factors;
}

// Writes each factor with five decimals, separated by single spaces, so 0.75 becomes "0.75000";
// the file therefore holds rounded values.
QByteArray factorsText(const std::vector<double> &factors)
{
    QByteArrayList texts;
    for (const double factor : factors)
        texts << QByteArray::number(factor, 'f', 5);
    return texts.join(' ');
}

// Takes the rows as the converter does, noting what the opening tells it, in order.
class RecordingConsumer final : public RowConsumer {
public:
    // The values setting is stored only so that values() can report it to the code that opens the
    // table.
    explicit RecordingConsumer(Cxf3Values values)
        : m_values(values)
    {
    }
    // Records only whether named colours are expected, so the event list shows what the opening
    // announced before each batch of rows.
    void expectRows(qsizetype, bool namedColours) override
    {
        events << (namedColours ? u"expect named colours"_s : u"expect rows"_s);
    }
    void take(const SourceRow &row, qsizetype tableLine) override
    {
        if (tableLine == 0)
            return;
        events << u"row"_s;
        rows.push_back(row);
    }
    // Drops the rows taken so far, so after a second reading only that reading's rows remain,
    // while the events keep the whole history.
    void restart() override
    {
        events << u"restart"_s;
        rows.clear();
    }
    // The consumer reports the setting chosen by the host, and the opener can read it through this
    // override.
    Cxf3Values values() const override { return m_values; }

    QStringList events;
    std::vector<SourceRow> rows;

private:
    Cxf3Values m_values;
};

// What an opening gave: the table's rows (without its header line), each with where its values
// come from and the notes its record gets; or the failure.
struct Opened {
    QStringList rows;
    QStringList origins;
    QStringList notes;
    QList<qint64> lines;
    std::optional<KalidorError> failure;
    OpenedTable table;
};

// How a host opens a file: the converter (a consumer, as given or D50), or the window.
enum class Host { ConverterAsGiven, ConverterD50, Window };

// Runs one opening and returns what it gave in the same shape for every host, leaving everything
// empty when the file fails or is not recognised.
Opened openAs(Host host, const QString &path, Cxf3Recognition recognition)
{
    Opened opened;
    XmlDocument document;
    SilentObserver observer;
    // Only ConverterD50 asks for D50; the window and the plain converter both ask for values as
    // given.
    const Cxf3Values values = host == Host::ConverterD50 ? Cxf3Values::D50 : Cxf3Values::AsGiven;
    RecordingConsumer consumer(values);
    try {
        // The window is modelled by passing no consumer, so its rows can only be read from the
        // returned table.
        opened.table = openColourTable(path, document, observer, { recognition, values },
            host == Host::Window ? nullptr : &consumer);
    } catch (const KalidorError &error) {
        // On failure the table stays default-constructed and nothing else is filled in, so callers
        // check `failure` first.
        opened.failure = error;
        return opened;
    }
    // What the consumer took counts only when the file is recognised.
    if (!opened.table.isRecognised())
        return opened;
    // Starts at index 1 to leave out the header, keeping each line's text, its line in the file
    // and its notes at matching positions.
    if (host == Host::Window) {
        for (qsizetype i = 1; i < opened.table.lines.size(); ++i) {
            opened.rows << opened.table.lines.lines.at(i);
            opened.lines << opened.table.lines.fileLines.at(i);
            // An index with no notes gives an empty list and so an empty string, which the cases
            // write as QString().
            opened.notes << opened.table.rowNotes.value(i).join(u" | ");
        }
        return opened;
    }
    // For the converter, the origins come only from the consumer's rows; the window case leaves
    // `origins` empty.
    for (const SourceRow &row : consumer.rows) {
        opened.rows << row.text;
        opened.origins << row.origin;
        opened.lines << row.line;
        QStringList notes;
        // The row note comes before the tint note, and empty ones are skipped, so a row with only
        // a tint note yields that note alone, with no separator.
        for (const QString &note : { row.note, row.tintNote }) {
            if (!note.isEmpty())
                notes << note;
        }
        opened.notes << notes.join(u" | ");
    }
    return opened;
}

// The order in which every case tries the hosts; failure messages and qInfo output name each host
// through nameOf.
constexpr Host hosts[] = { Host::ConverterAsGiven, Host::ConverterD50, Host::Window };

// Gives the text used in qInfo messages and as the QVERIFY2 message when a failure is missing.
const char *nameOf(Host host)
{
    switch (host) {
    case Host::ConverterAsGiven:
        return "converter";
    case Host::ConverterD50:
        return "converter --d50";
    case Host::Window:
        return "window";
    }
    return "";
}

} // namespace

class TestSpotInks : public QObject {
    Q_OBJECT

private slots:
    void oneRowPerInk_data();
    void oneRowPerInk();
    void solidBySpectrumTakesD50Values();
    void failures_data();
    void failures();
    void recognition_data();
    void recognition();
    void consumerToldOfNamedColoursAfterRestart();

private:
    // Writes the fixture into the temporary folder, by default as inks.cxf, so each data row
    // replaces the previous file because WriteOnly truncates; a short write stops the test run
    // through qFatal.
    QString write(const QByteArray &bytes, const QString &name = u"inks.cxf"_s)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return path;
    }

    // The folder and everything written into it are removed when the test object is destroyed.
    QTemporaryDir m_folder;
};

// Every ink makes one row, named by the ink, with its solid's values; tints, other objects and
// the sets over black make none. Both hosts, with either values, give the same rows.
void TestSpotInks::oneRowPerInk_data()
{
    // An empty path means the case supplies `bytes`, which are written out; otherwise the fixture
    // file at `path` is opened and `bytes` is unused.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<qint64>>("lines");
    QTest::addColumn<QStringList>("origins");
    QTest::addColumn<QStringList>("notes");

    const QString greenRow = u"Pastel Green\t70.25\t-38.5\t17.75"_s;
    const QString greenOrigin
        = u"of its tint of 95 % (colour object \"Pastel Green 95\"), as given"_s;
    const QString greenNote = u"no tint of 100 %; its values are those of its highest tint, 95 %"_s;
    // The ink's rows come in the order of the inks, not of their objects; the second ink lists
    // its set over black ("Process BLACK") first.
    QTest::newRow("two inks")
        << data + u"two-inks.cxf"_s << QByteArray()
        << QStringList { u"Reflex Blue\t25.50\t12.25\t-55"_s, u"Warm Red\t48.20\t66.5\t47.25"_s }
        << QList<qint64> { 23, 8 }
        << QStringList { u"of its solid (colour object \"Reflex Blue 100\"), as given"_s,
               u"of its solid (colour object \"Warm Red 100\"), as given"_s }
        << QStringList { QString(), QString() };
    // Not the 100 % over black, nor the last tint listed: the highest on the substrate.
    QTest::newRow("no tint of 100 %")
        << data + u"no-full-tint.cxf"_s << QByteArray() << QStringList { greenRow }
        << QList<qint64> { 10 } << QStringList { greenOrigin } << QStringList { greenNote };
    // The same ink as the previous case with a differently written namespace prefix, expected to
    // give the same row, line, origin and note.
    QTest::newRow("prefix sic") << data + u"prefix-sic.cxf"_s << QByteArray()
                                << QStringList { greenRow } << QList<qint64> { 10 }
                                << QStringList { greenOrigin } << QStringList { greenNote };
    // The spot-ink elements are in a default namespace instead of under a prefix, with the same
    // expected result.
    QTest::newRow("default namespace")
        << data + u"default-namespace.cxf"_s << QByteArray() << QStringList { greenRow }
        << QList<qint64> { 10 } << QStringList { greenOrigin } << QStringList { greenNote };
    // Here the root start tag shares the first line, yet the file is still recognised, so the
    // row's line is 8 rather than 10.
    QTest::newRow("CustomResources under the root, root on the first line")
        << data + u"root-first-line.cxf"_s << QByteArray() << QStringList { greenRow }
        << QList<qint64> { 8 } << QStringList { greenOrigin } << QStringList { greenNote };
    // Teal's solid has only a spectrum, so its values come from summing that spectrum and carry
    // three decimals, and its origin names the table used; Violet's solid gives its values
    // directly.
    QTest::newRow("KALIDOR file, a solid by its spectrum")
        << data + u"kalidor-window.cxf"_s << QByteArray()
        << QStringList { u"Corporate Teal\t66.275\t-28.585\t-16.133"_s,
               u"KALIDOR Violet\t31.75\t41.5\t-48.25"_s }
        << QList<qint64> { 18, 12 }
        << QStringList { u"of its solid (colour object \"KALIDOR Teal 100\"), from its spectrum "
                         "(ASTM E308 Table 5, 10 nm)"_s,
               u"of its solid (colour object \"KALIDOR Violet 100\"), as given"_s }
        << QStringList { QString(), QString() };

    const QString inkRow = u"Ink\t40.5\t20\t-45.25"_s;
    const QString inkOrigin = u"of its solid (colour object \"Ink 100\"), as given"_s;
    // A tint that gives no values makes no row, so it fails nothing.
    QTest::newRow("a broken tint object")
        << QString()
        << x4File(usualInk(),
               "<cc:Object Name=\"Ink 40\" Id=\"i40\"/>\n" + solidObject + overBlackObject)
        << QStringList { inkRow } << QList<qint64> { 5 } << QStringList { inkOrigin }
        << QStringList { QString() };
    // The first of equal tints, and the first set on the substrate.
    QTest::newRow("two solids, two sets on the substrate")
        << QString()
        << x4File(ink("SpotInkName=\"Ink\"",
               { { "Paper",
                     { R"(TintLevel="100.0" ObjectRef="i100")",
                         R"(TintLevel="100" ObjectRef="i40")" } },
                   { "Coated paper", { R"(TintLevel="100" ObjectRef="ik")" } } }))
        << QStringList { inkRow } << QList<qint64> { 5 } << QStringList { inkOrigin }
        << QStringList { QString() };
    QTest::newRow("two inks of one solid, a name kept to one line")
        << QString() << x4File(usualInk("First") + usualInk(" Second &#10;ink "))
        << QStringList { u"First\t40.5\t20\t-45.25"_s, u" Second  ink \t40.5\t20\t-45.25"_s }
        << QList<qint64> { 5, 5 } << QStringList { inkOrigin, inkOrigin }
        << QStringList { QString(), QString() };
    // Spaces around the level are accepted; with no tint at 100 the highest tint, 99.5, gives the
    // values, so the row is i100's, but both origin and note name the tint.
    QTest::newRow("a tint written 99.5 is the highest")
        << QString()
        << x4File(ink("SpotInkName=\"Ink\"",
               { { "Paper",
                   { R"(TintLevel=" 99.5 " ObjectRef="i100")",
                       R"(TintLevel="40" ObjectRef="i40")" } } }))
        << QStringList { inkRow } << QList<qint64> { 5 }
        << QStringList { u"of its tint of 99.5 % (colour object \"Ink 100\"), as given"_s }
        << QStringList { u"no tint of 100 %; its values are those of its highest tint, 99.5 %"_s };
}

// For each host, checks recognition as CxF3 with named-colour rows, the exact rows, their lines
// and notes, and the origins for converter hosts only.
void TestSpotInks::oneRowPerInk()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(QList<qint64>, lines);
    QFETCH(QStringList, origins);
    QFETCH(QStringList, notes);
    // Cases built in memory get their file written here, so `path` is never empty when the file is
    // opened.
    if (path.isEmpty())
        path = write(bytes);

    for (const Host host : hosts) {
        const Opened opened = openAs(host, path, Cxf3Recognition::RootLine);
        QVERIFY2(!opened.failure, qPrintable(opened.failure ? opened.failure->text() : QString()));
        QVERIFY2(opened.table.isRecognised(), qPrintable(opened.table.notRecognisedReason));
        // The kind must be Cxf3 and the rows named colours for every host, including the
        // converter, which receives the rows through the consumer.
        QCOMPARE(kindOf(opened.table), TableKind::Cxf3);
        QVERIFY(opened.table.rowsAreNamedColours);
        QCOMPARE(opened.rows, rows);
        QCOMPARE(opened.lines, lines);
        QCOMPARE(opened.notes, notes);
        // The window's table shows no origins; its records' are the converter's.
        if (host != Host::Window)
            QCOMPARE(opened.origins, origins);
        // Only the window table keeps its header line, which must be the name column followed by
        // the three Lab columns.
        if (host == Host::Window)
            QCOMPARE(opened.table.lines.lines.first(), u"Name\tL*\ta*\tb*"_s);
        qInfo("%s: as expected", nameOf(host));
    }
}

// The solid's values by the D50 rule, whatever the host asks for: a spectrum alone is summed.
void TestSpotInks::solidBySpectrumTakesD50Values()
{
    // The solid i100 carries a reflectance spectrum and no Lab values, while the tint and
    // over-black objects are the usual ones.
    const std::vector<double> factors = smoothFactors();
    const QString path = write(x4File(usualInk(),
        tintObject
            + "<cc:Object Name=\"Ink 100\" Id=\"i100\"><cc:ColorValues>"
              "<cc:ReflectanceSpectrum StartWL=\"380\">"
            + factorsText(factors) + "</cc:ReflectanceSpectrum></cc:ColorValues></cc:Object>\n"
            + overBlackObject));
    // The expected Lab is computed from the unrounded factors, but the file holds five-decimal
    // values, so the rows are compared within a colour difference rather than by text.
    const LabValues expected = labD50OfSpectrum(ReflectanceSpectrum { 380, 10, factors });
    for (const Host host : hosts) {
        const Opened opened = openAs(host, path, Cxf3Recognition::RootLine);
        QVERIFY2(!opened.failure, qPrintable(opened.failure ? opened.failure->text() : QString()));
        QCOMPARE(opened.rows.size(), 1);
        // Splits the row into name and L*, a*, b* fields so they can be parsed back into Lab
        // values.
        const QStringList fields = opened.rows.first().split(u'\t');
        QCOMPARE(fields.first(), u"Ink"_s);
        // labOf yields an optional that is empty when a field cannot be read, which fails the
        // check below.
        const std::optional<LabValues> made = labOf(fields.at(1), fields.at(2), fields.at(3));
        QVERIFY2(made, qPrintable(opened.rows.first()));
        // A CIEDE2000 difference of at most 0.001 counts as equal, for all three hosts, including
        // the one that asked for values as given.
        QVERIFY2(deltaE2000(*made, expected) <= 0.001, qPrintable(opened.rows.first()));
        if (host != Host::Window)
            QCOMPARE(opened.origins.first(),
                u"of its solid (colour object \"Ink 100\"), from its spectrum (ASTM E308 Table 5, "
                "10 nm)"_s);
    }
}

// Spot-ink data that cannot be read fails the file, naming the ink and the line.
void TestSpotInks::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<qint64>("line");

    const auto onPaper = [](const QByteArray &measurement) {
        return x4File(ink("SpotInkName=\"Ink\"",
            { { "Paper", { R"(TintLevel="40" ObjectRef="i40")", measurement } } }));
    };
    // %1 receives the attribute exactly as written, so an empty TintLevel shows as two quotation
    // marks.
    const QString notATint
        = u"spot ink \"Ink\": its TintLevel \"%1\" is not a number from 0 to 100"_s;
    QTest::newRow("broken reference (fixture)")
        << data + u"broken-reference.cxf"_s << QByteArray()
        << u"spot ink \"Pastel Green\": its ObjectRef \"g70\" names no colour object of the "
           "ObjectCollection"_s
        << qint64(33);
    // Each invalid level (not a number, above 100, below 0, nan, empty, or with a percent sign) is
    // reported at the Measurement's own line, 11.
    QTest::newRow("TintLevel abc") << QString() << onPaper(R"(TintLevel="abc" ObjectRef="i100")")
                                   << notATint.arg(u"abc"_s) << qint64(11);
    QTest::newRow("TintLevel 100.5")
        << QString() << onPaper(R"(TintLevel="100.5" ObjectRef="i100")") << notATint.arg(u"100.5"_s)
        << qint64(11);
    QTest::newRow("TintLevel -1") << QString() << onPaper(R"(TintLevel="-1" ObjectRef="i100")")
                                  << notATint.arg(u"-1"_s) << qint64(11);
    QTest::newRow("TintLevel nan") << QString() << onPaper(R"(TintLevel="nan" ObjectRef="i100")")
                                   << notATint.arg(u"nan"_s) << qint64(11);
    QTest::newRow("TintLevel empty") << QString() << onPaper(R"(TintLevel="" ObjectRef="i100")")
                                     << notATint.arg(QString()) << qint64(11);
    QTest::newRow("TintLevel 50%") << QString() << onPaper(R"(TintLevel="50%" ObjectRef="i100")")
                                   << notATint.arg(u"50%"_s) << qint64(11);
    // A missing attribute is reported at the Measurement's line, just as a malformed one is.
    QTest::newRow("no TintLevel") << QString() << onPaper(R"(ObjectRef="i100")")
                                  << u"spot ink \"Ink\": a Measurement has no TintLevel"_s
                                  << qint64(11);
    QTest::newRow("no ObjectRef") << QString() << onPaper(R"(TintLevel="100")")
                                  << u"spot ink \"Ink\": a Measurement has no ObjectRef"_s
                                  << qint64(11);
    QTest::newRow("no SpotInkName")
        << QString()
        << x4File(ink("Name=\"Ink\"", { { "Paper", { R"(TintLevel="100" ObjectRef="i100")" } } }))
        << u"a SpotInkCharacterisation has no SpotInkName"_s << qint64(8);
    QTest::newRow("every set over black")
        << QString()
        << x4File(ink("SpotInkName=\"Ink\"",
               { { "Black", { R"(TintLevel="100" ObjectRef="ik")" } },
                   { "on blAck paper", { R"(TintLevel="100" ObjectRef="i100")" } } }))
        << u"spot ink \"Ink\" has no MeasurementSet on the substrate: the Background of each "
           "names black"_s
        << qint64(8);
    // An ink with no sets fails with the same message as one whose sets are all over black.
    QTest::newRow("no set at all")
        << QString() << x4File(ink("SpotInkName=\"Ink\"", {}))
        << u"spot ink \"Ink\" has no MeasurementSet on the substrate: the Background of each "
           "names black"_s
        << qint64(8);
    QTest::newRow("set on the substrate without Measurement")
        << QString()
        << x4File(ink("SpotInkName=\"Ink\"",
               { { "Black", { R"(TintLevel="100" ObjectRef="ik")" } }, { "Paper", {} } }))
        << u"spot ink \"Ink\": its MeasurementSet on the substrate holds no Measurement"_s
        << qint64(12);
    // Every ObjectRef must name an object, also over black, also of the second ink.
    QTest::newRow("broken reference over black")
        << QString()
        << x4File(usualInk("First")
               + ink("SpotInkName=\"Second\"",
                   { { "Paper", { R"(TintLevel="100" ObjectRef="i100")" } },
                       { "Black", { R"(TintLevel="100" ObjectRef="missing")" } } }))
        << u"spot ink \"Second\": its ObjectRef \"missing\" names no colour object of the "
           "ObjectCollection"_s
        << qint64(22);
    // An Id of an object inside another, or of the collection itself, is no colour object's.
    QTest::newRow("reference to a nested object")
        << QString()
        << x4File(usualInk(),
               tintObject
                   + "<cc:Object Name=\"Outer\" Id=\"outer\"><cc:Object Name=\"Ink 100\" "
                     "Id=\"i100\"/></cc:Object>\n"
                   + overBlackObject)
        << u"spot ink \"Ink\": its ObjectRef \"i100\" names no colour object of the "
           "ObjectCollection"_s
        << qint64(11);
    // A solid object with no ColorValues fails at the object's own line, 5, and the message names
    // the object.
    QTest::newRow("a solid without ColorValues")
        << QString()
        << x4File(usualInk(),
               tintObject + "<cc:Object Name=\"Ink 100\" Id=\"i100\"/>\n" + overBlackObject)
        << u"spot ink \"Ink\", its solid (colour object \"Ink 100\"): no ColorValues"_s
        << qint64(5);
    // Without a Name attribute, the object is named in the message by its Id; the first field that
    // is not a number, "x", is quoted.
    QTest::newRow("a solid whose spectrum is no number")
        << QString()
        << x4File(usualInk(),
               tintObject
                   + "<cc:Object Id=\"i100\"><cc:ColorValues><cc:ReflectanceSpectrum "
                     "StartWL=\"380\">0.1 x 0.3</cc:ReflectanceSpectrum></cc:ColorValues>"
                     "</cc:Object>\n"
                   + overBlackObject)
        << u"spot ink \"Ink\", its solid (colour object \"i100\"): its ReflectanceSpectrum holds "
           "\"x\", which is not a number"_s
        << qint64(5);
}

// Every host must fail with the same reason, the same line in the file, and the path that was
// opened.
void TestSpotInks::failures()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(qint64, line);
    if (path.isEmpty())
        path = write(bytes);

    for (const Host host : hosts) {
        const Opened opened = openAs(host, path, Cxf3Recognition::RootLine);
        // nameOf(host) is the failure message here, telling which host opened the file without
        // failing.
        QVERIFY2(opened.failure, nameOf(host));
        QCOMPARE(opened.failure->reason(), reason);
        QCOMPARE(opened.failure->line(), line);
        QCOMPARE(opened.failure->path(), path);
    }
}

// Spot-ink data makes a file whose root element is CxF3's read without the opt-in, however its
// root start tag is laid out; the namespace's name alone does not.
void TestSpotInks::recognition_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Cxf3Recognition>("recognition");
    // The rows, or nothing when the file is not recognised.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("notRecognised");

    // The declaration and the root start tag share the first line, which is the layout the
    // root-line rule rejects when no spot-ink data is found.
    const QByteArray firstLine = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cc:CxF "
                                 "xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n";
    const QByteArray objects = "<cc:Resources><cc:ObjectCollection>\n" + tintObject + solidObject
        + overBlackObject + "</cc:ObjectCollection>\n";
    const QByteArray inks = "<cc:CustomResources xmlns:x4=\"" + spotInkUri + "\">\n" + usualInk()
        + "</cc:CustomResources>";
    const QByteArray end = "</cc:Resources></cc:CxF>\n";
    const QStringList inkRows { u"Ink\t40.5\t20\t-45.25"_s };
    // The tail expected in the not-recognised reason when only the root-line rule applies.
    const QString firstLineReason
        = u"the cc:CxF start tag must start its line, end its line and not stand on the first line"_s;

    // The same first-line layout is recognised because the file holds spot-ink data in the right
    // namespace.
    QTest::newRow("root on the first line, with inks")
        << firstLine + objects + inks + end << Cxf3Recognition::RootLine << inkRows << QString();
    QTest::newRow("root on the first line, with inks, any root element") << firstLine + objects
            + inks + end << Cxf3Recognition::AnyRootElement << inkRows << QString();
    // Swaps the declared encoding so the UTF-16 copies below declare what they are, then encodes
    // them with a byte order mark in each byte order.
    QString utf16Text = QString::fromUtf8(firstLine + objects + inks + end);
    utf16Text.replace(u"UTF-8"_s, u"UTF-16"_s);
    QTest::newRow("UTF-16 with its mark, root on the first line, with inks") << QByteArray(
        QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)
            .encode(utf16Text)) << Cxf3Recognition::RootLine << inkRows << QString();
    QTest::newRow("UTF-16 big-endian with its mark, root on the first line, with inks")
        << QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)
                          .encode(utf16Text))
        << Cxf3Recognition::RootLine << inkRows << QString();
    // The file is searched 64 KiB at a time, the second piece from byte 65536 on and each after
    // it keeping the last 61 bytes of the one before: a URI across two pieces is found all the
    // same. The URI starts a byte after `before`.
    for (const qsizetype before : { 65536 - 31, 65536 - 2, 131011 - 6, 131011 - 62 }) {
        const QByteArray head = firstLine + objects + "<!-- ";
        // Padding sizes the comment so that the URI starts at before + 1: head, padding, the 4
        // bytes of " -->" and the 30-byte CustomResources prefix add up to before - 3 + 4. For
        // before = 65505 the URI starts at 65506, and its 59 bytes run across byte 65536.
        const QByteArray padding = QByteArray(
            before - head.size() - 3 - QByteArray("<cc:CustomResources xmlns:x4=\"").size(), 'x');
        const QByteArray bytes = head + padding + " -->" + inks + end;
        // The row name shows the actual index of the URI, so each case states where the URI lies
        // in its file.
        QTest::addRow("the namespace's URI from byte %lld", qlonglong(bytes.indexOf(spotInkUri)))
            << bytes << Cxf3Recognition::RootLine << inkRows << QString();
    }
    // The URI appears only inside a comment, so the file is not recognised and the root-line
    // reason applies; the check below also requires that the file was read with the opt-in.
    QTest::newRow("the namespace named in a comment alone")
        << firstLine + objects + "<!-- " + spotInkUri + " -->" + end << Cxf3Recognition::RootLine
        << QStringList() << firstLineReason;
    // Adding "/2" to the URI puts the ink elements in a different namespace, which the test
    // expects not to count as spot-ink data.
    QTest::newRow("spot-ink elements in another namespace")
        << firstLine + objects + "<cc:CustomResources xmlns:x4=\"" + spotInkUri + "/2\">\n"
            + usualInk() + "</cc:CustomResources>" + end
        << Cxf3Recognition::RootLine << QStringList() << firstLineReason;
    // Read by its root line, such a file is a file of colour objects.
    QTest::newRow("root line, spot-ink elements in the core namespace")
        << x4File(QString::fromLatin1(usualInk()).replace(u"x4:"_s, u"cc:"_s).toLatin1())
        << Cxf3Recognition::RootLine
        << QStringList { u"Ink 40\t70\t10\t-20"_s, u"Ink 100\t40.5\t20\t-45.25"_s,
               u"Ink over black\t9\t1\t-2"_s }
        << QString();
    // A root element other than cc:CxF is not recognised even though it declares the URI; no
    // reason is checked for this case.
    QTest::newRow("another root element naming the namespace")
        << QByteArray("<?xml version=\"1.0\"?>\n<Inks xmlns=\"" + spotInkUri + "\"/>\n")
        << Cxf3Recognition::RootLine << QStringList() << QString();
}

// An empty `rows` means the file must not be recognised; otherwise the rows must match, and when a
// reason is given it must end the not-recognised reason.
void TestSpotInks::recognition()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Cxf3Recognition, recognition);
    QFETCH(QStringList, rows);
    QFETCH(QString, notRecognised);
    // Every case has bytes to write, so the temporary inks.cxf is rewritten for each data row.
    const QString path = write(bytes);

    for (const Host host : hosts) {
        const Opened opened = openAs(host, path, recognition);
        QVERIFY2(!opened.failure, qPrintable(opened.failure ? opened.failure->text() : QString()));
        QVERIFY2(opened.table.isRecognised() == !rows.isEmpty(),
            qPrintable(opened.table.notRecognisedReason));
        QCOMPARE(opened.rows, rows);
        if (!notRecognised.isEmpty()) {
            QVERIFY2(opened.table.notRecognisedReason.endsWith(notRecognised),
                qPrintable(opened.table.notRecognisedReason));
            // When a reason is expected, the file must also be marked as read with the opt-in.
            QVERIFY(opened.table.readWithOptIn);
        }
    }
}

// The consumer forgets the rows of the first reading, and learns that the inks' rows are named
// colours before it takes them.
void TestSpotInks::consumerToldOfNamedColoursAfterRestart()
{
    // Two inks over the default three objects, so a reading that treats the file as plain colour
    // objects yields three rows.
    const QString path = write(x4File(usualInk("First") + usualInk("Second")));
    XmlDocument document;
    SilentObserver observer;
    RecordingConsumer consumer(Cxf3Values::AsGiven);
    // Empty options are passed, so the recognition setting and values are the defaults.
    const OpenedTable table = openColourTable(path, document, observer, {}, &consumer);
    QVERIFY(table.isRecognised());
    // The first reading takes the three objects as rows, then a restart clears them before the
    // named-colour announcement and the two ink rows, so the announcement always comes before any
    // ink row.
    QCOMPARE(consumer.events,
        (QStringList { u"expect rows"_s, u"row"_s, u"row"_s, u"row"_s, u"restart"_s,
            u"expect named colours"_s, u"row"_s, u"row"_s }));
    // Only the two ink rows remain because restart() cleared the three rows from the first
    // reading.
    QCOMPARE(consumer.rows.size(), std::size_t(2));
}

// Builds a main function for the tests with no GUI application.
QTEST_GUILESS_MAIN(TestSpotInks)
#include "tst_spotinks.moc"
