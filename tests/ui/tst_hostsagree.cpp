#include "base/inputfile.h"
#include "cli/converter.h"
#include "table/coloursource.h"
#include "table/coloursources.h"
#include "table/rowqueue.h"
#include "ui/readonlylinesview.h"
#include "ui/swatchmargin.h"
#include "windowfixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray header = "Name\tL*\ta*\tb*\r\n";

// A UTF-8 table (with its mark) around one row that holds `character` in its name.
QByteArray textTable(const QString &character)
{
    return "\xEF\xBB\xBF" + header + "KALIDOR before\t1\t2\t3\r\n"
        + (u"KALIDOR para"_s + character + u"X\t4\t5\t6\r\n"_s).toUtf8()
        + "KALIDOR after\t7\t8\t9\r\n";
}

// A CxF3 file around one object whose Name holds `reference` and whose L is `lightness`.
QByteArray cxf3File(const QByteArray &reference, const QByteArray &lightness = "4")
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n"
                     " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                     "<cc:Resources><cc:ObjectCollection>\n";
    const std::pair<QByteArray, QByteArray> objects[] = { { "KALIDOR before", "4" },
        { "KALIDOR para" + reference + "X", lightness }, { "KALIDOR after", "4" } };
    for (const auto &[name, l] : objects) {
        xml += "<cc:Object Name=\"" + name + "\"><cc:ColorValues><cc:ColorCIELab><cc:L>" + l
            + "</cc:L><cc:A>5</cc:A><cc:B>6</cc:B></cc:ColorCIELab></cc:ColorValues></cc:Object>\n";
    }
    return xml + "</cc:ObjectCollection></cc:Resources></cc:CxF>\n";
}

// A kind of colour file of the test's own: "SWATCHES" on its first line, then a colour a line,
// "name;L*;a*;b*"; other lines are no colour. Its rows are named colours when `namedColours`.
class SwatchListSource final : public ColourSource {
public:
    explicit SwatchListSource(bool namedColours)
        : m_namedColours(namedColours)
    {
    }
    bool rowsAreNamedColours() const override { return m_namedColours; }
    QString kindAndTest() const override { return u"a swatch list (no first line \"SWATCHES\")"_s; }
    SourceVerdict judge(
        const InputFile &file, const ReadOptions &, const std::atomic<bool> &) const override
    {
        return { bytesOf(file).startsWith("SWATCHES\n") };
    }
    qsizetype expectedRows(const InputFile &file) const override { return file.size() / 16; }
    void read(const InputFile &file, RowQueue &rows, const ReadOptions &,
        const std::atomic<bool> &) const override
    {
        const QList<QByteArray> lines = bytesOf(file).split('\n');
        int colours = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines.at(i).split(';');
            if (fields.size() != 4)
                continue;
            const auto text = [](const QByteArray &field) {
                return std::string_view(field.constData(), std::size_t(field.size()));
            };
            rows.add({ colours++, i + 1, text(fields.at(0)),
                { text(fields.at(1)), text(fields.at(2)), text(fields.at(3)) },
                u"as the list gives them"_s, {} });
        }
        rows.finish({ colours });
    }

private:
    static QByteArray bytesOf(const InputFile &file)
    {
        QByteArray bytes(file.size(), '\0');
        bytes.resize(file.readAt(0, bytes.data(), bytes.size()));
        return bytes;
    }

    bool m_namedColours;
};

} // namespace

// The window and kalidor-convert open, build and save with the one core workflow, so the same
// file gives the same bytes, whatever its rows hold.
class TestHostsAgree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameBytesFromBothHosts_data();
    void sameBytesFromBothHosts();
    void aKindAddedToTheListGoesThroughBothHosts_data();
    void aKindAddedToTheListGoesThroughBothHosts();
    void everyFixtureTheSameFromBothHosts_data();
    void everyFixtureTheSameFromBothHosts();
    void spotInksInTheWindow_data();
    void spotInksInTheWindow();

private:
    QTemporaryDir m_dir;
};

void TestHostsAgree::sameBytesFromBothHosts_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("extension");
    // How the record of the row between the two plain ones ends, and what it is warned of.
    QTest::addColumn<QByteArray>("middleEnd");
    QTest::addColumn<QString>("middleWarnings");

    const QByteArray nameEnd = "X,4,5,6";
    const auto lost = [](const QString &character, const QString &codePoint) {
        return u"Windows-1252 cannot hold every character of the name, so it is written with "
               "\"%1\" (%2) as \"?\""_s.arg(character, codePoint);
    };
    // A text view takes these for block breaks; the table's row must stay one row.
    QTest::newRow("U+2029 in a text table")
        << textTable(u"\u2029"_s) << u"txt"_s << nameEnd << lost(u"\u2029"_s, u"U+2029"_s);
    QTest::newRow("U+FDD0 in a text table")
        << textTable(u"\uFDD0"_s) << u"txt"_s << nameEnd << lost(u"\uFDD0"_s, u"U+FDD0"_s);
    QTest::newRow("U+FDD1 in a text table")
        << textTable(u"\uFDD1"_s) << u"txt"_s << nameEnd << lost(u"\uFDD1"_s, u"U+FDD1"_s);
    QTest::newRow("U+2028 in a text table")
        << textTable(u"\u2028"_s) << u"txt"_s << nameEnd << lost(u"\u2028"_s, u"U+2028"_s);
    // Character references put into a name what its row cannot hold.
    QTest::newRow("&#9; in a CxF3 name") << cxf3File("&#9;") << u"cxf"_s << nameEnd << QString();
    QTest::newRow("&#10; in a CxF3 name") << cxf3File("&#10;") << u"cxf"_s << nameEnd << QString();
    QTest::newRow("&#13; in a CxF3 name") << cxf3File("&#13;") << u"cxf"_s << nameEnd << QString();
    QTest::newRow("&#x2028; in a CxF3 name")
        << cxf3File("&#x2028;") << u"cxf"_s << nameEnd << QString();
    QTest::newRow("&#x2029; in a CxF3 name")
        << cxf3File("&#x2029;") << u"cxf"_s << nameEnd << QString();
    // Or into a value, also from a CDATA section; the value then reads as no number.
    const QString notANumber = u"L* \"4 0\" is not a plain decimal number"_s;
    QTest::newRow("&#10; in a CxF3 value")
        << cxf3File({}, "4&#10;0") << u"cxf"_s << QByteArray(",4 0,5,6") << notANumber;
    QTest::newRow("&#13;&#10; in a CxF3 value")
        << cxf3File({}, "4&#13;&#10;0") << u"cxf"_s << QByteArray(",4  0,5,6")
        << u"L* \"4  0\" is not a plain decimal number"_s;
    QTest::newRow("&#9; in a CxF3 value")
        << cxf3File({}, "4&#9;0") << u"cxf"_s << QByteArray(",4 0,5,6") << notANumber;
    QTest::newRow("&#x2028; in a CxF3 value")
        << cxf3File({}, "4&#x2028;0") << u"cxf"_s << QByteArray(",4 0,5,6") << notANumber;
    QTest::newRow("line feed in a CxF3 CDATA value")
        << cxf3File({}, "<![CDATA[4\n0]]>") << u"cxf"_s << QByteArray(",4 0,5,6") << notANumber;
}

void TestHostsAgree::sameBytesFromBothHosts()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, extension);
    QFETCH(QByteArray, middleEnd);
    QFETCH(QString, middleWarnings);
    const QString table = m_dir.filePath(u"table."_s + extension);
    writeBytes(table, input);

    const QString byConverter = m_dir.filePath(u"converter.csv"_s);
    QBuffer standardOutput;
    standardOutput.open(QIODevice::WriteOnly);
    const ConversionResult result
        = Converter(standardOutput).run({ table, byConverter, RecordForm::Csv, false });
    QCOMPARE(result.status, ExitStatus::Done);

    const QString byWindow = m_dir.filePath(u"window.csv"_s);
    WindowFixture window;
    QVERIFY(window.exposed);
    window.dialogs->openAnswers = { table };
    window.dialogs->saveAnswers = { byWindow };
    window.press("btnOpenKalidorFile");
    window.press("buttonConvertDelvane");
    QVERIFY(window.dialogs->messages.isEmpty());

    const QByteArray saved = readBytes(byConverter);
    QCOMPARE(readBytes(byWindow), saved);
    // One record per colour, every line ended by CR LF and no other break.
    const QList<QByteArray> records = saved.split('\n');
    QCOMPARE(records.size(), 4);
    QVERIFY(records.last().isEmpty());
    for (qsizetype i = 0; i < 3; ++i) {
        QVERIFY2(records.at(i).endsWith('\r'), records.at(i).constData());
        QVERIFY2(!records.at(i).chopped(1).contains('\r'), records.at(i).constData());
        QCOMPARE(records.at(i).count(','), 3);
    }
    QVERIFY(records.at(1).startsWith("KALIDOR para"));
    QVERIFY2(records.at(1).endsWith(middleEnd + '\r'), records.at(1).constData());

    // Both hosts warn of the same records, for the same reasons.
    const auto *marked = window.child<EditableLinesView>("memoDelvaneSpecialColors");
    QStringList byConverterWarnings(3);
    for (const RecordWarning &warning : result.warnings) {
        QString &reasons = byConverterWarnings[warning.record];
        reasons += (reasons.isEmpty() ? QString() : u"\n"_s) + warning.what;
    }
    for (int i = 0; i < 3; ++i)
        QCOMPARE(marked->markOf(i), byConverterWarnings.at(i));
    QCOMPARE(byConverterWarnings, (QStringList { QString(), middleWarnings, QString() }));

    // The window's views show each row on one line of its own.
    QCOMPARE(window.lines("memoKalidor").size(), 4);
    QCOMPARE(window.lines("memoDelvaneSpecialColors").size(), 3);
}

void TestHostsAgree::aKindAddedToTheListGoesThroughBothHosts_data()
{
    QTest::addColumn<bool>("namedColours");
    QTest::addColumn<QByteArray>("records");
    // Its fields are kept to one line, as every source's are.
    QTest::newRow("KALIDOR rows make records")
        << false << QByteArray("KALIDOR Sky,62.5,-10,-30\r\nKALIDOR Tab Name,50,0.5,0\r\n");
    QTest::newRow("every row is a named colour")
        << true
        << QByteArray("KALIDOR Sky,62.5,-10,-30\r\nOther,1,2,3\r\nKALIDOR Tab Name,50,0.5,0\r\n");
}

// A kind of colour file is one source and one line in the list: then both hosts read it, the
// window showing its rows under the header line, and make the same records of it: of every row
// when its rows are all named colours, else of those that start with KALIDOR, whichever host.
void TestHostsAgree::aKindAddedToTheListGoesThroughBothHosts()
{
    QFETCH(bool, namedColours);
    QFETCH(QByteArray, records);
    const QString list = m_dir.filePath(u"colours.swatches"_s);
    writeBytes(list,
        "SWATCHES\nKALIDOR Sky;62.5;-10;-30\nno colour\nOther;1;2;3\n"
        "KALIDOR Tab\tName;50;0.5;0\n");
    const QString byConverter = m_dir.filePath(u"swatches-converter.csv"_s);
    QBuffer standardOutput;
    standardOutput.open(QIODevice::WriteOnly);
    const auto convert = [&] {
        return Converter(standardOutput).run({ list, byConverter, RecordForm::Csv, false });
    };

    // Not a kind the program knows: every kind in the list is named.
    const ConversionResult unknown = convert();
    QCOMPARE(unknown.status, ExitStatus::InputNotRecognised);
    for (const QString &kind : { u"neither a colour table (no line \"Name\\tL*\\ta*\\tb*\")"_s,
             u"a CxF3 file (no line starting its cc:CxF root element)"_s })
        QVERIFY2(unknown.message.contains(kind), qPrintable(unknown.message));

    const SwatchListSource source(namedColours);
    const AddedColourSource added(source);
    const ConversionResult result = convert();
    QCOMPARE(result.status, ExitStatus::Done);
    QCOMPARE(result.records, records.count('\n'));
    QCOMPARE(readBytes(byConverter), records);

    const QString byWindow = m_dir.filePath(u"swatches-window.csv"_s);
    WindowFixture window;
    QVERIFY(window.exposed);
    window.dialogs->openAnswers = { list };
    window.dialogs->saveAnswers = { byWindow };
    window.press("btnOpenKalidorFile");
    QCOMPARE(window.lines("memoKalidor"),
        (QStringList { u"Name\tL*\ta*\tb*"_s, u"KALIDOR Sky\t62.5\t-10\t-30"_s, u"Other\t1\t2\t3"_s,
            u"KALIDOR Tab Name\t50\t0.5\t0"_s }));
    // A row that makes a record has a swatch.
    const auto *swatches
        = window.child<ReadOnlyLinesView>("memoKalidor")->findChild<SwatchMargin *>();
    QCOMPARE(bool(swatches->swatchOf(2)), namedColours);
    QVERIFY(swatches->swatchOf(1));
    window.press("buttonConvertDelvane");
    QVERIFY(window.dialogs->messages.isEmpty());
    QCOMPARE(readBytes(byWindow), records);
}

void TestHostsAgree::everyFixtureTheSameFromBothHosts_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<RecordForm>("form");
    // The database appended to, if any: it holds one of the fixtures' names with other values.
    QTest::addColumn<QByteArray>("database");

    const QDir data(QStringLiteral(KALIDOR_TEST_DATA));
    const QByteArray held = "\xEF\xBB\xBFKALIDOR Caf\xC3\xA9,1,2,3\r\n";
    for (const QFileInfo &fixture : data.entryInfoList({ u"*"_s }, QDir::Files, QDir::Name)
            + QDir(data.filePath(u"table"_s)).entryInfoList(QDir::Files, QDir::Name)
            + QDir(data.filePath(u"colour-cxf"_s)).entryInfoList({ u"*.cxf"_s }, QDir::Files)
            + QDir(data.filePath(u"ase"_s)).entryInfoList({ u"*.ase"_s }, QDir::Files)
            + QDir(data.filePath(u"cgats"_s)).entryInfoList({ u"*.txt"_s }, QDir::Files)
            + QDir(data.filePath(u"cxf-x4"_s)).entryInfoList({ u"*.cxf"_s }, QDir::Files)) {
        for (const RecordForm form : { RecordForm::Csv, RecordForm::Legacy }) {
            const QString name
                = fixture.fileName() + (form == RecordForm::Csv ? u", CSV"_s : u", legacy"_s);
            QTest::addRow("%s", qPrintable(name)) << fixture.filePath() << form << QByteArray();
            QTest::addRow("%s, appended", qPrintable(name)) << fixture.filePath() << form << held;
        }
    }
}

// The same file gives the same outcome in both hosts: the same bytes saved, the same warnings,
// or the same refusal.
void TestHostsAgree::everyFixtureTheSameFromBothHosts()
{
    QFETCH(QString, fixture);
    QFETCH(RecordForm, form);
    QFETCH(QByteArray, database);
    const bool append = !database.isNull();
    const QString byConverter = m_dir.filePath(u"fixture-converter"_s);
    const QString byWindow = m_dir.filePath(u"fixture-window"_s);
    QFile::remove(byConverter);
    QFile::remove(byWindow);
    if (append) {
        writeBytes(byConverter, database);
        writeBytes(byWindow, database);
    }

    QBuffer standardOutput;
    standardOutput.open(QIODevice::WriteOnly);
    ConversionRequest request { fixture, byConverter, form, append };
    const ConversionResult result = Converter(standardOutput).run(request);

    WindowFixture window;
    QVERIFY(window.exposed);
    window.dialogs->openAnswers = { fixture };
    window.dialogs->saveAnswers = { byWindow };
    window.press("btnOpenKalidorFile");
    if (result.status == ExitStatus::InputNotRecognised
        || result.status == ExitStatus::InputUnreadable) {
        // Refused alike: the window has no table to convert.
        QVERIFY(!window.child<QTabWidget>("TabControl1")->isTabEnabled(1));
        return;
    }
    QCOMPARE(result.status, ExitStatus::Done);
    window.child<QCheckBox>("CheckBoxCSV")->setChecked(form == RecordForm::Csv);
    window.child<QCheckBox>("CheckBoxAppend")->setChecked(append);
    window.press("buttonConvertDelvane");
    QVERIFY(window.dialogs->messages.isEmpty());
    QCOMPARE(readBytes(byWindow), readBytes(byConverter));

    const auto *marked = window.child<EditableLinesView>("memoDelvaneSpecialColors");
    QMap<qsizetype, QString> byConverterWarnings;
    for (const RecordWarning &warning : result.warnings) {
        QString &reasons = byConverterWarnings[warning.record];
        reasons += (reasons.isEmpty() ? QString() : u"\n"_s) + warning.what;
    }
    for (qsizetype i = 0; i < result.records; ++i)
        QCOMPARE(marked->markOf(int(i)), byConverterWarnings.value(i));
}

void TestHostsAgree::spotInksInTheWindow_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QStringList>("marks");

    const QDir data(QStringLiteral(KALIDOR_TEST_DATA "/cxf-x4"));
    // The window reads CxF3 values as given, yet an ink's are by the D50 rule: Corporate Teal's
    // solid gives a spectrum alone, which would fail the read of its objects.
    QTest::newRow("KALIDOR CxF3 file")
        << data.filePath(u"kalidor-window.cxf"_s)
        << QStringList { u"Name\tL*\ta*\tb*"_s, u"Corporate Teal\t66.275\t-28.585\t-16.133"_s,
               u"KALIDOR Violet\t31.75\t41.5\t-48.25"_s }
        << QByteArray("Corporate Teal,66.275,-28.585,-16.133\r\n"
                      "KALIDOR Violet,31.75,41.5,-48.25\r\n")
        << QStringList { QString(), QString() };
    QTest::newRow("no tint of 100 %")
        << data.filePath(u"no-full-tint.cxf"_s)
        << QStringList { u"Name\tL*\ta*\tb*"_s, u"Pastel Green\t70.25\t-38.5\t17.75"_s }
        << QByteArray("Pastel Green,70.25,-38.5,17.75\r\n")
        << QStringList { u"no tint of 100 %; its values are those of its highest tint, 95 %"_s };
}

// A CxF3 file that characterises spot inks shows a row per ink under the header line, each with
// its swatch whatever its name, and Convert makes a record of each.
void TestHostsAgree::spotInksInTheWindow()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, table);
    QFETCH(QByteArray, records);
    QFETCH(QStringList, marks);
    const QString byWindow = m_dir.filePath(u"inks-window.csv"_s);
    QFile::remove(byWindow);
    WindowFixture window;
    QVERIFY(window.exposed);
    window.dialogs->openAnswers = { fixture };
    window.dialogs->saveAnswers = { byWindow };
    window.press("btnOpenKalidorFile");
    QVERIFY(window.dialogs->messages.isEmpty());
    QCOMPARE(window.lines("memoKalidor"), table);
    const auto *swatches
        = window.child<ReadOnlyLinesView>("memoKalidor")->findChild<SwatchMargin *>();
    for (int row = 1; row < table.size(); ++row)
        QVERIFY2(swatches->swatchOf(row), qPrintable(table.at(row)));
    QVERIFY(window.child<QTabWidget>("TabControl1")->isTabEnabled(1));

    window.press("buttonConvertDelvane");
    QVERIFY(window.dialogs->messages.isEmpty());
    QCOMPARE(readBytes(byWindow), records);
    QCOMPARE(window.lines("memoDelvaneSpecialColors"),
        QString::fromUtf8(records).split(u"\r\n"_s, Qt::SkipEmptyParts));
    const auto *marked = window.child<EditableLinesView>("memoDelvaneSpecialColors");
    for (int i = 0; i < marks.size(); ++i)
        QCOMPARE(marked->markOf(i), marks.at(i));
}

QTEST_MAIN(TestHostsAgree)
#include "tst_hostsagree.moc"
