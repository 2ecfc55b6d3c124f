/*
 * Builds CxF3 libraries and tab-separated text tables in memory, writes each to a temporary file
 * and checks that the streaming conversion paths give exactly what converting the table held whole
 * gives. The helpers in the anonymous namespace compose the XML: object() makes one named colour,
 * lab() its Lab block, library() wraps the objects with optional text before and after the
 * collection and a chosen end, and manyObjects() makes thousands of rows. Both test functions take
 * their rows from sameAsTheWholeTable_data(). Each compares outcome strings from
 * ConversionOutcomes for the CSV and the legacy record forms.
 */
#include "conversionoutcomes.h"
#include "filetestsupport.h"
#include "openedkind.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An empty `conditions` leaves out the ColorSpecification attribute, so the object refers to no
// conditions; otherwise it names one Id from conditionsList, such as CS1 or CS2.
QByteArray object(const QByteArray &name, const QByteArray &lab, const QByteArray &conditions)
{
    return "<cc:Object Name=\"" + name + "\"><cc:ColorValues><cc:ColorCIELab"
        + (conditions.isEmpty() ? QByteArray() : " ColorSpecification=\"" + conditions + "\"") + ">"
        + lab + "</cc:ColorCIELab></cc:ColorValues></cc:Object>\n";
}

// The values go in exactly as given, so a case can pass words, commas, percent signs or a CDATA
// section in place of numbers.
QByteArray lab(const QByteArray &l, const QByteArray &a, const QByteArray &b)
{
    return "<cc:L>" + l + "</cc:L><cc:A>" + a + "</cc:A><cc:B>" + b + "</cc:B>";
}

// CS2 is for D65; CS1 is D50 with 2°.
const QByteArray conditionsList = "<cc:ColorSpecificationCollection>"
                                  "<cc:ColorSpecification Id=\"CS1\"><cc:TristimulusSpec>"
                                  "<cc:Illuminant>D50</cc:Illuminant><cc:Observer>2_Degree"
                                  "</cc:Observer></cc:TristimulusSpec></cc:ColorSpecification>"
                                  "<cc:ColorSpecification Id=\"CS2\"><cc:TristimulusSpec>"
                                  "<cc:Illuminant>D65</cc:Illuminant><cc:Observer>2_Degree"
                                  "</cc:Observer></cc:TristimulusSpec></cc:ColorSpecification>"
                                  "</cc:ColorSpecificationCollection>\n";

// `before` lands ahead of the ObjectCollection and `after` behind it, both inside Resources, so a
// case can put conditionsList on either side of the objects; `end` replaces the closing tag, so a
// case can add content after the root element.
QByteArray library(const QByteArray &objects, const QByteArray &before = {},
    const QByteArray &after = {}, const QByteArray &end = "</cc:CxF>\n")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n"
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n<cc:Resources>"
        + before + "<cc:ObjectCollection>\n" + objects + "</cc:ObjectCollection>\n" + after
        + "</cc:Resources>\n" + end;
}

// Rows of every kind of warning, some of them measured under D65.
QByteArray warnedObjects()
{
    // The first and fifth objects share a name; the fifth refers to no conditions and has values
    // written with a decimal comma and a percent sign, and the last name holds a character outside
    // Latin-1.
    return object("KALIDOR Clean", lab("50", "-5", "5"), "CS1")
        + object("KALIDOR D65", lab("104", "0", "0"), "CS2")
        + object("KALIDOR 200, matt", lab("50", "0", "0"), "CS2")
        + object("Paper", lab("95", "0", "0"), "CS2")
        + object("KALIDOR Clean", lab("12,5", "0", "3 %"), "")
        + object("KALIDOR \xC4\x80", lab("50", "-130", "0"), "CS2");
}

// Names repeat every 900 rows, and rows where i % 250 == 7 (7, 257, 507, ...) refer to CS2, so D65
// rows keep turning up to the end of the file; for count 3000 one of them is 2757, named KALIDOR
// 57 since 2757 % 900 = 57, the row the large case expects to see mentioned.
QByteArray manyObjects(int count)
{
    QByteArray objects;
    for (int i = 0; i < count; ++i)
        objects += object("KALIDOR " + QByteArray::number(i % 900), lab("50", "1", "2"),
            i % 250 == 7 ? "CS2" : "CS1");
    return objects;
}

} // namespace

// The converter makes a CxF3 file's records while the file is read, letting each row go once
// used, and a text table's with the check on a second core; what it gives must be what
// converting the table held whole gives.
class TestConversionPaths : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheWholeTable_data();
    void sameAsTheWholeTable();
    // The window test takes the same rows; it skips those that select all colours.
    void inTheWindowSameAsTheWholeTable_data() { sameAsTheWholeTable_data(); }
    void inTheWindowSameAsTheWholeTable();

private:
    // One folder for the whole test object; each case writes library.cxf into it again before
    // converting.
    QTemporaryDir m_dir;
};

void TestConversionPaths::sameAsTheWholeTable_data()
{
    // `converts` says whether the whole-table outcome must not start with "failed", and
    // `mentioned` is text that outcome must hold.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<RowSelection>("selection");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("converts");
    // Part of the outcome, to show that the case tells what it is meant to.
    QTest::addColumn<QString>("mentioned");

    // Short names for the values repeated across the rows below.
    const auto used = RowSelection::UsedRows;
    const auto all = RowSelection::AllColours;
    const auto codePage = TextEncoding::DefaultCodePage;
    // With the conditions after the objects, a reader that lets rows go as it meets them sees the
    // CS2 references before CS2 is defined, yet the outcome must still name D65 as the whole table
    // does.
    QTest::newRow("warnings, conditions after the objects")
        << library(warnedObjects(), {}, conditionsList) << used << codePage << true
        << u"10, 4: KALIDOR \u0100: its Lab values are for illuminant D65"_s;
    // Conditions defined first, all colours selected and a UTF-16LE database: the same notes must
    // come out with the other row and record numbers shown.
    QTest::newRow("warnings, conditions before the objects")
        << library(warnedObjects(), conditionsList) << all << TextEncoding::Utf16LE << true
        << u"9, 3: Paper: its Lab values are for illuminant D65"_s;
    // A failing case: the streamed outcome must carry the same error and line as the whole table.
    QTest::newRow("all colours: a row like the header, and one without a name")
        << library(object("Name", lab("L*", "a*", "b*"), "")
               + object("Paper", lab("1", "2", "3"), "") + object("", lab("1", "2", "3"), "")
               + object("Late", lab("1", "2", "3"), ""))
        << all << codePage << false << u"List index out of bounds (3) (line 7)"_s;
    // A value of spaces vanishes when the row is split at its tabs.
    QTest::newRow("a CDATA value of only spaces: a short row")
        << library(object("KALIDOR A", lab("1", "2", "3"), "")
               + object("KALIDOR B", lab("<![CDATA[   ]]>", "2", "3"), ""))
        << used << codePage << false << u"failed: List index out of bounds (3) (line 6)"_s;
    // With UsedRows the unnamed object gives no record, so only KALIDOR A becomes one, as the
    // expected "1 records" shows.
    QTest::newRow("a row without a name is no used row")
        << library(object("", lab("1", "2", "3"), "") + object("KALIDOR A", lab("1", "2", "3"), ""))
        << used << TextEncoding::Utf8 << true << u"3 lines, 1 records"_s;
    // The second object's Lab block lacks B, so the failure comes only after the first row has
    // already been turned into a record.
    QTest::newRow("an object without B after rows")
        << library(object("KALIDOR A", lab("1", "2", "3"), "")
               + object("KALIDOR B", "<cc:L>1</cc:L><cc:A>2</cc:A>", ""))
        << used << codePage << false << u"\"KALIDOR B\": no B"_s;
    // Text after the root element makes the file not well-formed only at its end, after every
    // object has been read.
    QTest::newRow("not well-formed after the objects")
        << library(warnedObjects(), {}, conditionsList, "</cc:CxF>\n<extra/>\n") << used << codePage
        << false << u"(line 15)"_s;
    QTest::newRow("many batches, notes late in the file")
        << library(manyObjects(3000), {}, conditionsList) << used << codePage << true
        << u"2762, 2757: KALIDOR 57: its Lab values are for illuminant D65"_s;
    // A header and three CRLF rows: KALIDOR A appears twice, once with L* 1000 and once with an a*
    // of "x".
    const QByteArray textTable = "Name\tL*\ta*\tb*\r\nKALIDOR A\t1000\t2\t3\r\nPaper\t1\t2\t3\r\n"
                                 "KALIDOR A\t1\tx\t3\r\n";
    QTest::newRow("text table") << textTable << used << codePage << true
                                << u"4, 1: KALIDOR A: the name as written"_s;
    QTest::newRow("text table, a short row") << textTable + "note\r\n"
                                             << all << codePage << false << u"(line 5)"_s;
}

// For each record form the whole-table outcome is checked against `converts` and `mentioned`
// first, so the case proves what it claims; then the streamed outcome must equal it character for
// character.
void TestConversionPaths::sameAsTheWholeTable()
{
    QFETCH(QByteArray, file);
    QFETCH(RowSelection, selection);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, converts);
    QFETCH(QString, mentioned);

    const QString path = m_dir.filePath(u"library.cxf"_s);
    QVERIFY(writeFile(path, file));

    for (const RecordForm form : { RecordForm::Csv, RecordForm::Legacy }) {
        const QString whole = ConversionOutcomes::ofWholeTable(path, form, encoding, selection);
        QCOMPARE(whole.startsWith(u"failed"_s), !converts);
        QVERIFY2(whole.contains(mentioned), qPrintable(whole));
        QCOMPARE(ConversionOutcomes::asConverted(path, form, encoding, selection), whole);
    }
}

// The window opens the table through a conversion and makes its records with the record loop;
// the table it opens must be the same as opening gives, and its records and warnings, saved,
// what converting that table gives.
void TestConversionPaths::inTheWindowSameAsTheWholeTable()
{
    QFETCH(QByteArray, file);
    QFETCH(RowSelection, selection);
    QFETCH(TextEncoding, encoding);
    // asInTheWindow() below takes no selection, so only UsedRows rows can be compared with the
    // whole table.
    if (selection != RowSelection::UsedRows)
        QSKIP("the window converts used rows only");

    const QString path = m_dir.filePath(u"library.cxf"_s);
    QVERIFY(writeFile(path, file));
    // The conversion is given the same XmlDocument and observer as the plain open; its table must
    // match that open in kind, lines, file line numbers and row notes.
    try {
        XmlDocument document;
        SilentObserver observer;
        const OpenedTable plain = openColourTable(path, document, observer);
        const Conversion opened(path, observer, {}, nullptr, &document);
        QCOMPARE(kindOf(opened.table()), kindOf(plain));
        QCOMPARE(opened.table().lines.lines, plain.lines.lines);
        QCOMPARE(opened.table().lines.fileLines, plain.lines.fileLines);
        QCOMPARE(opened.table().rowNotes, plain.rowNotes);
    } catch (const KalidorError &) {
        // Both fail alike: shown below.
    }

    // Whether or not opening threw, the saved records and warnings must equal the whole-table
    // outcome in both forms.
    for (const RecordForm form : { RecordForm::Csv, RecordForm::Legacy }) {
        QCOMPARE(ConversionOutcomes::asInTheWindow(path, form, encoding),
            ConversionOutcomes::ofWholeTable(path, form, encoding, selection));
    }
}

// No GUI objects are needed, so the test runs with a core application only.
QTEST_GUILESS_MAIN(TestConversionPaths)
#include "tst_conversionpaths.moc"
