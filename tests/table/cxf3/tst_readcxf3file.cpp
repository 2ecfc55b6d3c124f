/*
 * Checks how ReadCxF3File turns CxF3 colour files into tab-separated rows, and how it fails,
 * reports progress, adds notes and treats nested objects, external entities and encodings. The
 * helpers in the anonymous namespace build the XML text: object() makes one colour object,
 * objects() makes a numbered run of them, and cxf() wraps them in the root, Resources and
 * ObjectCollection. Each test writes its bytes to a new file with writeFile(), reads it with a
 * fresh XmlDocument and RecordingObserver, and compares what the observer recorded. Where a read
 * should throw, failureOf() returns the KalidorError text instead. Each data-driven slot is fed
 * one row at a time by the _data slot of the same name.
 */
#include "base/kalidorerror.h"
#include "recordingobserver.h"
#include "table/cxf3/colourobjectscanner.h"
#include "table/cxf3/readcxf3file.h"
#include "table/cxf3/xmldocument.h"
#include "table/cxf3/xmlfilereader.h"
#include "table/opencolourtable.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Every successful read reports this header as its first row, before any object, so the tests put
// it in front of the rows they expect.
const QString header = QStringLiteral("Name\tL*\ta*\tb*");

// The cc prefix is bound to the CxF3 core namespace, and the given objects become the only content
// of Resources/ObjectCollection. Several rows strip the first line of the result, the UTF-8
// declaration, so that a DOCTYPE can come first in the document.
QByteArray cxf(const QByteArray &objects)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n"
           "  <cc:FileInformation><cc:Creator>test</cc:Creator></cc:FileInformation>\n"
           "  <cc:Resources>\n"
           "    <cc:ObjectCollection>\n"
        + objects
        + "    </cc:ObjectCollection>\n"
          "  </cc:Resources>\n"
          "</cc:CxF>\n";
}

// The name and the three values are pasted in byte for byte, so callers can pass markup,
// references, CDATA or raw encoded bytes. An empty value gives an empty pair of tags such as
// <cc:L></cc:L>, which one failure row later replaces as plain text.
QByteArray object(
    const QByteArray &name, const QByteArray &l, const QByteArray &a, const QByteArray &b)
{
    return "      <cc:Object ObjectType=\"Standard\" Name=\"" + name
        + "\">\n"
          "        <cc:CreationDate>2024-01-01</cc:CreationDate>\n"
          "        <cc:ColorValues>\n"
          "          <cc:ColorCIELab ColorSpecification=\"CS1\">\n"
          "            <cc:L>"
        + l + "</cc:L>\n            <cc:A>" + a + "</cc:A>\n            <cc:B>" + b
        + "</cc:B>\n"
          "          </cc:ColorCIELab>\n"
          "        </cc:ColorValues>\n"
          "      </cc:Object>\n";
}

// Named "K" and their index, counted from `first`.
QByteArray objects(int count, int unnamedIndex = -1, int first = 0)
{
    QByteArray result;
    for (int i = 0; i < count; ++i) {
        // The child at unnamedIndex gets no Name attribute, so the reader passes it over. Names
        // still follow the child index, so objects(4, 2) gives K0, K1 and K3, and a row's name
        // tells which child made it. The default of -1 never matches an index.
        if (i == unnamedIndex)
            result += "<cc:Object><cc:ColorValues/></cc:Object>\n";
        else
            result += object("K" + QByteArray::number(i + first), "50", "1", "-1");
    }
    return result;
}

} // namespace

// Each private slot is one test. QTest runs a slot once for every row that its _data slot adds.
// All slots share one temporary directory and one file counter, so every file name stays unique
// for the whole run.
class TestReadCxF3File : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rows_data();
    void rows();
    void fieldsOnOneLine_data();
    void fieldsOnOneLine();
    void failures_data();
    void failures();
    void fileFailures_data();
    void fileFailures();
    void callOrder_data();
    void callOrder();
    void progress_data();
    void progress();
    void externalEntitiesNotFetched_data();
    void externalEntitiesNotFetched();
    void encodings_data();
    void encodings();
    void repeatedReads();
    void readAfterFailureLoadsAfresh();
    void sampleFile();
    void conditionsNotes_data();
    void conditionsNotes();
    void nestedObjects_data();
    void nestedObjects();
    void openingGivesWhatReadingGives_data();
    void openingGivesWhatReadingGives();
    void rowsReadBeforehandAreWhatIsShown();
    void stoppedScan();

private:
    QString writeFile(const QByteArray &bytes);
    // The error's text, or a null string when the read succeeded.
    static QString failureOf(XmlDocument &document, const QString &path, LoopObserver &observer);

    // Holds every file written during the run. QTemporaryDir removes the directory and its files
    // when the fixture is destroyed.
    QTemporaryDir m_dir;
    // Counts the files written so far. writeFile() increments it before use, so file names start
    // at file1.
    int m_files = 0;
};

// Each call writes to a new numbered file, so no test overwrites another test's input: the third
// call, for example, writes file3.cxf. A failed open or a short write stops the whole run through
// qFatal, so no test ever reads a partly written file.
QString TestReadCxF3File::writeFile(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("file%1.cxf").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Only KalidorError is caught. Any other exception leaves the test slot and fails it. The returned
// text is what the failure tests search for messages and for the path prefix.
QString TestReadCxF3File::failureOf(
    XmlDocument &document, const QString &path, LoopObserver &observer)
{
    try {
        // The result of a successful read is discarded here. Only whether the read throws, and
        // with what text, matters.
        ReadCxF3File(document, path, observer);
    } catch (const KalidorError &error) {
        return error.text();
    }
    return QString();
}

void TestReadCxF3File::initTestCase()
{
    // Every writeFile() call needs this directory. Checking it here fails the run before any test
    // tries to write.
    QVERIFY(m_dir.isValid());
}

void TestReadCxF3File::rows_data()
{
    // Each row gives a whole document and the rows a successful read must report after the header:
    // one tab-separated line per named object, in document order.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("three prefixed objects")
        << cxf(object("KALIDOR 1", "10", "11", "12") + object("KALIDOR 2", "20", "21", "22")
               + object("KALIDOR 3", "30", "31", "32"))
        << QStringList { "KALIDOR 1\t10\t11\t12", "KALIDOR 2\t20\t21\t22",
               "KALIDOR 3\t30\t31\t32" };
    // A value loses white space at its two ends only; the rest of its text passes through
    // unparsed. That is why a comma decimal and text that is no number both come through
    // unchanged.
    QTest::newRow("values trimmed, written as they are")
        << cxf(object("K", "  92.50 ", "\n   -3,25\n   ", "\tabc def\t"))
        << QStringList { "K\t92.50\t-3,25\tabc def" };
    // As the row's name says, Unicode white space at the ends of a value is trimmed, while such a
    // character between two digits stays in the row.
    QTest::newRow("Unicode white space trimmed, inner kept")
        << cxf(object("K",
               "\xE3\x80\x80"
               "1\xC2\xA0"
               "2\xE2\x80\xA8",
               "\xC2\x85"
               "3",
               "4\xE2\x80\x83"))
        << QStringList { QString::fromUtf8("K\t1\xC2\xA0"
                                           "2\t3\t4") };
    // A zero-width space at the start of a value is kept, so trimming goes by a set of white-space
    // characters, not by whether a character is visible.
    QTest::newRow("zero-width space is no white space")
        << cxf(object("K",
               "\xE2\x80\x8B"
               "5",
               "6", "7"))
        << QStringList { QString::fromUtf8("K\t\xE2\x80\x8B"
                                           "5\t6\t7") };
    // 1 << 20 repeats give 3,145,728 bytes in one value. The leading line feed and space are
    // trimmed, and so is the final line feed, which the expected text mirrors with chopped(1).
    // Each inner line feed becomes a space.
    const QByteArray longValue = QByteArray("12\n").repeated(1 << 20);
    QTest::newRow("value across the reading chunks, its line breaks made spaces")
        << cxf(object("K", "\n " + longValue, "2", "3"))
        << QStringList { "K\t" + QString::fromLatin1(longValue.chopped(1)).replace(u'\n', u' ')
               + "\t2\t3" };
    // CDATA text is taken as written, so the spaces inside the first section survive. In A, the
    // white space outside the section is still trimmed.
    QTest::newRow("CDATA unchanged")
        << cxf(object("K", "<![CDATA[ 50.0 ]]>", "  <![CDATA[<1>]]>\n", "2"))
        << QStringList { "K\t 50.0 \t<1>\t2" };
    // Blank, but written: a value, so its row is short of a field once split at its tabs.
    QTest::newRow("CDATA of only spaces")
        << cxf(object("K", "<![CDATA[   ]]>", "2", "3")) << QStringList { "K\t   \t2\t3" };
    // Character references and predefined entity references are resolved in the Name attribute and
    // in the values alike. Hexadecimal and decimal references give characters just as the named
    // references do.
    QTest::newRow("references replaced in name and values")
        << cxf(object("KALIDOR &amp; &quot;Co&quot; &#x263A;&#65;", "&#49;&lt;2", "&apos;", "&gt;"))
        << QStringList { QString::fromUtf8("KALIDOR & \"Co\" \xE2\x98\xBA"
                                           "A\t1<2\t'\t>") };
    // Unlike a value, a name keeps its surrounding spaces. An empty Name still makes a row, and
    // that row then begins with a tab.
    QTest::newRow("name kept untrimmed, empty name gives a leading tab")
        << cxf(object("  K  ", "1", "2", "3") + object("", "4", "5", "6"))
        << QStringList { "  K  \t1\t2\t3", "\t4\t5\t6" };
    // L, A and B are found by element name, not by position, so the row keeps the order L, A, B
    // whatever order the file uses.
    QTest::newRow("values in any order") << cxf(
        "<cc:Object Name=\"K\"><cc:ColorValues><cc:ColorCIELab>"
        "<cc:B>3</cc:B><cc:A>2</cc:A><cc:L>1</cc:L></cc:ColorCIELab></cc:ColorValues>"
        "</cc:Object>") << QStringList { "K\t1\t2\t3" };
    // Only the first ColorCIELab of the first ColorValues is read, so the values 7, 8 and 9 in the
    // second one never appear.
    QTest::newRow("first of two ColorCIELab") << cxf(
        "<cc:Object Name=\"K\"><cc:ColorValues>"
        "<cc:ColorCIELab><cc:L>1</cc:L><cc:A>2</cc:A><cc:B>3</cc:B></cc:ColorCIELab>"
        "<cc:ColorCIELab><cc:L>7</cc:L><cc:A>8</cc:A><cc:B>9</cc:B></cc:ColorCIELab>"
        "</cc:ColorValues></cc:Object>") << QStringList { "K\t1\t2\t3" };
    QTest::newRow("first of two ColorValues") << cxf(
        "<cc:Object Name=\"K\"><cc:ColorValues>"
        "<cc:ColorCIELab><cc:L>1</cc:L><cc:A>2</cc:A><cc:B>3</cc:B></cc:ColorCIELab>"
        "</cc:ColorValues><cc:ColorValues>"
        "<cc:ColorCIELab><cc:L>7</cc:L><cc:A>8</cc:A><cc:B>9</cc:B></cc:ColorCIELab>"
        "</cc:ColorValues></cc:Object>") << QStringList { "K\t1\t2\t3" };
    // When L, A or B is repeated, the first of each wins, even when the repeats are interleaved
    // with the other values.
    QTest::newRow("first of two of each of L, A and B") << cxf(
        "<cc:Object Name=\"K\"><cc:ColorValues><cc:ColorCIELab>"
        "<cc:L>1</cc:L><cc:L>7</cc:L><cc:A>2</cc:A><cc:B>3</cc:B><cc:A>8</cc:A><cc:B>9</cc:B>"
        "</cc:ColorCIELab></cc:ColorValues></cc:Object>")
                                                        << QStringList { "K\t1\t2\t3" };
    // Elements named L, A and B in a foreign namespace are skipped, even when they come before the
    // CxF ones.
    QTest::newRow("L, A and B in another namespace passed over") << cxf(
        "<cc:Object Name=\"K\" xmlns:o=\"urn:other\"><cc:ColorValues><cc:ColorCIELab>"
        "<o:L>7</o:L><cc:L>1</cc:L><o:A>8</o:A><cc:A>2</cc:A><o:B>9</o:B><cc:B>3</cc:B>"
        "</cc:ColorCIELab></cc:ColorValues></cc:Object>") << QStringList { "K\t1\t2\t3" };
    // When ColorCIELab itself has no namespace, its L, A and B children match by local name
    // whatever namespace they are in, as both the o: prefix and the default namespace show.
    QTest::newRow("L, A and B in any namespace under a ColorCIELab in none") << QByteArray(
        "<CxF><Resources><ObjectCollection><Object Name=\"K\"><ColorValues>"
        "<ColorCIELab xmlns:o=\"urn:other\"><o:L>1</o:L><A xmlns=\"urn:more\">2</A>"
        "<o:B>3</o:B></ColorCIELab></ColorValues></Object></ObjectCollection>"
        "</Resources></CxF>") << QStringList { "K\t1\t2\t3" };
    // Only elements carrying an attribute spelled exactly Name, in no namespace, make rows. The
    // unnamed object, name, NAME and cc:Name add nothing, and neither do the comment, processing
    // instruction, CDATA and text between objects.
    QTest::newRow("children without Name passed over")
        << cxf(object("A", "1", "1", "1") + "<cc:Object><cc:ColorValues/></cc:Object>"
               + "<cc:Object name=\"b\"/><cc:Object NAME=\"c\"/><!-- d --><?pi e?>"
               + "<![CDATA[f]]>text<cc:Object cc:Name=\"g\"/>" + object("H", "2", "2", "2"))
        << QStringList { "A\t1\t1\t1", "H\t2\t2\t2" };
    // The element name of a collection child is not checked: cc:Colour with a Name makes a row
    // just as cc:Object does.
    QTest::newRow("any element with a Name counts")
        << cxf("<cc:Colour Name=\"K\"><cc:ColorValues><cc:ColorCIELab><cc:L>1</cc:L>"
               "<cc:A>2</cc:A><cc:B>3</cc:B></cc:ColorCIELab></cc:ColorValues></cc:Colour>")
        << QStringList { "K\t1\t2\t3" };
    // Resources is matched with its exact case. A differently cased one means there is no
    // collection, which gives only the header and no failure.
    QTest::newRow("Resources in another letter case")
        << QByteArray("<cc:CxF xmlns:cc=\"u\"><cc:resources><cc:ObjectCollection>"
               + object("K", "1", "2", "3") + "</cc:ObjectCollection></cc:resources></cc:CxF>")
        << QStringList();
    // The same holds for ObjectCollection: the read succeeds with only the header.
    QTest::newRow("ObjectCollection in another letter case") << QByteArray(
        "<cc:CxF xmlns:cc=\"u\"><cc:Resources><cc:objectcollection>" + object("K", "1", "2", "3")
        + "</cc:objectcollection></cc:Resources></cc:CxF>") << QStringList();
    // Removing the empty comment leaves cxf() with nothing between the collection tags.
    QTest::newRow("empty object collection")
        << cxf("<!---->").replace("<!---->", "") << QStringList();
    // Only the first Resources of the root is looked at. It is empty, so there are no rows,
    // although the second Resources holds an object.
    QTest::newRow("only the first Resources")
        << QByteArray("<cc:CxF xmlns:cc=\"u\"><cc:Resources/><cc:Resources><cc:ObjectCollection>"
               + object("K", "1", "2", "3") + "</cc:ObjectCollection></cc:Resources></cc:CxF>")
        << QStringList();
    // The first collection is closed early and a second one opened; only K1, from the first
    // collection, is read.
    QTest::newRow("only the first ObjectCollection") << cxf(object("K1", "1", "2", "3")
        + "</cc:ObjectCollection><cc:ObjectCollection>" + object("K2", "4", "5", "6"))
                                                     << QStringList { "K1\t1\t2\t3" };
    // Resources and ObjectCollection must share the root's namespace. With the root in one
    // namespace and the rest in none, nothing is found.
    QTest::newRow("root in a namespace, children in none")
        << QByteArray("<cc:CxF xmlns:cc=\"u\"><Resources><ObjectCollection><Object Name=\"K\">"
                      "<ColorValues><ColorCIELab><L>1</L><A>2</A><B>3</B></ColorCIELab>"
                      "</ColorValues></Object></ObjectCollection></Resources></cc:CxF>")
        << QStringList();
    // Resources in a namespace other than the root's is likewise not taken as the collection.
    QTest::newRow("children in another namespace")
        << QByteArray("<cc:CxF xmlns:cc=\"u\" xmlns:o=\"v\"><o:Resources><o:ObjectCollection>"
                      "</o:ObjectCollection></o:Resources></cc:CxF>")
        << QStringList();
    // Without any namespace declaration, prefixes are ignored and elements match by the part of
    // their name after the colon.
    QTest::newRow("no namespace declarations: names whatever the prefixes")
        << QByteArray("<x:CxF><y:Resources><ObjectCollection><z:Object Name=\"K\">"
                      "<ColorValues><q:ColorCIELab><L>1</L><w:A>2</w:A><B>3</B></q:ColorCIELab>"
                      "</ColorValues></z:Object></ObjectCollection></y:Resources></x:CxF>")
        << QStringList { "K\t1\t2\t3" };
    QTest::newRow("default namespace throughout")
        << QByteArray("<CxF xmlns=\"u\"><Resources><ObjectCollection><Object Name=\"K\">"
                      "<ColorValues><ColorCIELab><L>1</L><A>2</A><B>3</B></ColorCIELab>"
                      "</ColorValues></Object></ObjectCollection></Resources></CxF>")
        << QStringList { "K\t1\t2\t3" };
    // Prefixes are only aliases: a and b bound to the same URI count as one namespace.
    QTest::newRow("two prefixes for one namespace")
        << QByteArray("<a:CxF xmlns:a=\"u\"><b:Resources xmlns:b=\"u\"><b:ObjectCollection>"
                      "<a:Object Name=\"K\"><b:ColorValues><a:ColorCIELab><a:L>1</a:L><b:A>2</b:A>"
                      "<a:B>3</a:B></a:ColorCIELab></b:ColorValues></a:Object>"
                      "</b:ObjectCollection></b:Resources></a:CxF>")
        << QStringList { "K\t1\t2\t3" };
    // URIs that differ only in the case of ASCII letters count as one namespace, so b:Resources
    // counts as the root's.
    QTest::newRow("namespace URIs differing in the case of A to Z") << QByteArray(
        "<a:CxF xmlns:a=\"http://ColorExchangeFormat.com/CxF3-core\" "
        "xmlns:b=\"http://colorexchangeformat.COM/cxf3-CORE\"><b:Resources>"
        "<b:ObjectCollection><b:Object Name=\"K\"><b:ColorValues><b:ColorCIELab>"
        "<b:L>1</b:L><b:A>2</b:A><b:B>3</b:B></b:ColorCIELab></b:ColorValues>"
        "</b:Object></b:ObjectCollection></b:Resources></a:CxF>") << QStringList { "K\t1\t2\t3" };
    // As the row's name says, these two URIs differ in the case of a non-ASCII letter, so they
    // count as different. b:Resources is passed over, and a:Resources, though it comes second, is
    // the first one in the root's namespace.
    QTest::newRow("namespace URIs differing in the case of other letters") << QByteArray(
        "<a:CxF xmlns:a=\"urn:\xC3\xA4\" xmlns:b=\"urn:\xC3\x84\"><b:Resources>"
        "<b:ObjectCollection/></b:Resources><a:Resources><a:ObjectCollection>"
        "<a:Object Name=\"K\"><a:ColorValues><a:ColorCIELab><a:L>1</a:L><a:A>2</a:A>"
        "<a:B>3</a:B></a:ColorCIELab></a:ColorValues></a:Object>"
        "</a:ObjectCollection></a:Resources></a:CxF>") << QStringList { "K\t1\t2\t3" };
    // The XML declaration is removed so that the DOCTYPE can stand first. The named DTD does not
    // exist, and the read succeeds because that DTD is never opened.
    QTest::newRow("external DTD named but never read")
        << QByteArray("<!DOCTYPE CxF SYSTEM \"file:///nonexistent/cxf.dtd\">" + cxf(objects(1)))
               .replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "")
        << QStringList { "K0\t50\t1\t-1" };
    // An entity declared in the internal subset still resolves beside an external DTD, together
    // with a predefined entity and the character reference &#75;, which gives K.
    QTest::newRow("internal entity in a Name beside an external DTD")
        << QByteArray("<!DOCTYPE CxF SYSTEM \"file:///nonexistent/cxf.dtd\" "
                      "[<!ENTITY k \"KALIDOR\">]>"
               + cxf(object("&k; &amp; &#75;", "1", "2", "3"))
                     .replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", ""))
        << QStringList { "KALIDOR & K\t1\t2\t3" };
    QTest::newRow("internal entity") << QByteArray("<!DOCTYPE CxF [<!ENTITY k \"KALIDOR\">]>"
        + cxf(object("&k; 1", "1", "2", "3"))
              .replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", ""))
                                     << QStringList { "KALIDOR 1\t1\t2\t3" };
    // As sun/valid/pe02.xml of the W3C XML conformance suite does it.
    QTest::newRow("entity declared through two internal parameter entities")
        << QByteArray("<!DOCTYPE CxF [\n"
                      "<!ENTITY % e1 \"<!ENTITY &#37; e2 '<!ENTITY k &#34;KALIDOR&#34;>'>\">\n"
                      "%e1;\n%e2;\n]>"
               + cxf(object("&k; 2", "1", "2", "3"))
                     .replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", ""))
        << QStringList { "KALIDOR 2\t1\t2\t3" };
    // Here the parameter entity e, expanded in the internal subset, declares k (&#60; gives <),
    // while the external DTD is still not read.
    QTest::newRow("internal parameter entity beside an external DTD")
        << QByteArray("<!DOCTYPE CxF SYSTEM \"file:///nonexistent/cxf.dtd\" [\n"
                      "<!ENTITY % e \"&#60;!ENTITY k 'KALIDOR'>\">\n%e;\n]>"
               + cxf(object("&k; 3", "1", "2", "3"))
                     .replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", ""))
        << QStringList { "KALIDOR 3\t1\t2\t3" };
}

void TestReadCxF3File::rows()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, expected);

    // A fresh document and a fresh observer for each row keep the rows independent of one another.
    XmlDocument xml;
    RecordingObserver observer;
    const QString path = writeFile(document);
    const QString error = failureOf(xml, path, observer);

    // QVERIFY2 prints the error text, so a failing row shows why the read threw.
    QVERIFY2(error.isNull(), qPrintable(error));
    QCOMPARE(observer.rows, QStringList { header } + expected);
    // After a successful read the document is inactive and has no file name, the opposite of what
    // failures() expects after a failed read.
    QVERIFY(!xml.isActive());
    QCOMPARE(xml.fileName(), QString());
}

void TestReadCxF3File::fieldsOnOneLine_data()
{
    // Written into the field at `position` (0 for the name, 1 to 3 for L, A and B) of an object
    // whose other fields are K, 1, 2 and 3.
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("field");

    // A character reference puts a tab or a line break into the Name attribute, and each one
    // becomes a single space.
    QTest::newRow("tab") << 0 << QByteArray("K&#9;1") << QStringLiteral("K 1");
    QTest::newRow("line feed") << 0 << QByteArray("K&#10;1") << QStringLiteral("K 1");
    QTest::newRow("carriage return") << 0 << QByteArray("K&#13;1") << QStringLiteral("K 1");
    QTest::newRow("next line") << 0 << QByteArray("K&#x85;1") << QStringLiteral("K 1");
    QTest::newRow("line separator") << 0 << QByteArray("K&#x2028;1") << QStringLiteral("K 1");
    QTest::newRow("paragraph separator") << 0 << QByteArray("K&#x2029;1") << QStringLiteral("K 1");
    // A CR LF written as two references gives two spaces, not one. Nothing is trimmed from a name,
    // so the spaces at both ends stay.
    QTest::newRow("each of a CR LF pair, at both ends")
        << 0 << QByteArray("&#13;&#10;K&#13;&#10;1&#9;") << QStringLiteral("  K  1 ");
    // XML attribute-value normalisation already turns literal tabs and line ends into spaces, and
    // a literal CR LF counts as one line end, so it gives one space. The expected text shows the
    // remaining literal break character becoming a space as well.
    QTest::newRow("written literally")
        << 0 << QByteArray("K\t1\n2\r\n3 \xE2\x80\xA8 4") << QStringLiteral("K 1 2 3   4");
    // As the row's name says, only tabs and line-break characters are replaced; other white space
    // stays in the field.
    QTest::newRow("other white space kept") << 0 << QByteArray("K&#xA0;1&#x3000;2")
                                            << QString::fromUtf8("K\xC2\xA0"
                                                                 "1\xE3\x80\x80"
                                                                 "2");
    // In a value, what stands inside it; white space at its ends is trimmed away first.
    QTest::newRow("line feed in L") << 1 << QByteArray("5&#10;0") << QStringLiteral("5 0");
    // The ends of A are trimmed, then the literal tab gives one space and the literal CR LF
    // another.
    QTest::newRow("tab and CR LF in A, written literally")
        << 2 << QByteArray(" 5\t0\r\n1 ") << QStringLiteral("5 0 1");
    // The leading reference in B is trimmed away. The CR LF written as two references then gives
    // two spaces, while each other break gives one.
    QTest::newRow("references in B") << 3 << QByteArray("&#10;5&#13;&#10;0&#9;1&#x85;2&#x2028;3")
                                     << QStringLiteral("5  0 1 2 3");
    // A CDATA section is not trimmed, so its ends count too.
    QTest::newRow("CDATA in L") << 1 << QByteArray("<![CDATA[\n5\t0\r\n]]>")
                                << QStringLiteral(" 5 0 ");
    QTest::newRow("CDATA in B") << 3
                                << QByteArray("<![CDATA[5\xC2\x85"
                                              "0\xE2\x80\xA9]]>")
                                << QStringLiteral("5 0 ");
    QTest::newRow("other white space kept in A") << 2 << QByteArray("5&#xA0;0&#x3000;1")
                                                 << QString::fromUtf8("5\xC2\xA0"
                                                                      "0\xE3\x80\x80"
                                                                      "1");
}

// A row is one line of four fields whatever its name and values hold; only the characters that
// would break the line or the fields become spaces.
void TestReadCxF3File::fieldsOnOneLine()
{
    QFETCH(int, position);
    QFETCH(QByteArray, written);
    QFETCH(QString, field);

    // Only the field under test takes the written markup. The other fields stay K, 1, 2 and 3,
    // both in the document and in the expected row.
    QList<QByteArray> fields { "K", "1", "2", "3" };
    fields[position] = written;
    QStringList expected { "K", "1", "2", "3" };
    expected[position] = field;
    XmlDocument xml;
    RecordingObserver observer;
    ReadCxF3File(xml, writeFile(cxf(object(fields[0], fields[1], fields[2], fields[3]))), observer);

    QCOMPARE(observer.rows, (QStringList { header, expected.join(u'\t') }));
    // Splitting at tabs must give exactly four fields, which shows that no tab from the written
    // text reached the row.
    QCOMPARE(observer.rows[1].split(u'\t').size(), 4);
}

void TestReadCxF3File::failures_data()
{
    // Each row gives a document whose read throws, the rows reported before the throw, and a
    // phrase the error text must contain. Many rows put a good object first, to show that its row
    // is still reported before the bad one fails.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("rowsBefore");
    QTest::addColumn<QString>("message");

    const QByteArray good = object("KALIDOR 1", "10", "11", "12");
    const QStringList one { "KALIDOR 1\t10\t11\t12" };
    QTest::newRow("empty L") << cxf(good + object("Bad", "", "1", "2")) << one
                             << "colour object \"Bad\": L is empty";
    // An empty element counts the same as empty text.
    QTest::newRow("L written as an empty tag") << cxf(good
        + "<cc:Object Name=\"Bad\"><cc:ColorValues><cc:ColorCIELab><cc:L/><cc:A>1</cc:A>"
          "<cc:B>2</cc:B></cc:ColorCIELab></cc:ColorValues></cc:Object>")
                                               << one << "colour object \"Bad\": L is empty";
    // A value of only white space is empty once it is trimmed.
    QTest::newRow("A of spaces and a line break") << cxf(good + object("Bad", "1", "  \n  ", "2"))
                                                  << one << "colour object \"Bad\": A is empty";
    QTest::newRow("B of Unicode white space")
        << cxf(object("Bad", "1", "2", "\xE2\x80\x83\xC2\xA0\xE2\x80\xA9")) << QStringList()
        << "colour object \"Bad\": B is empty";
    // Unlike the CDATA of only spaces in rows_data, an empty CDATA section leaves nothing, so L is
    // empty.
    QTest::newRow("empty CDATA") << cxf(object("Bad", "<![CDATA[]]>", "1", "2")) << QStringList()
                                 << "colour object \"Bad\": L is empty";
    // Text next to a comment, or text next to CDATA, is more than one child node. The read fails
    // on it rather than joining the nodes.
    QTest::newRow("comment beside text")
        << cxf(good + object("Bad", "5<!-- c -->", "1", "2")) << one
        << "colour object \"Bad\": L holds more than one node";
    QTest::newRow("text and CDATA")
        << cxf(object("Bad", "5 <![CDATA[6]]>", "1", "2")) << QStringList()
        << "colour object \"Bad\": L holds more than one node";
    // A single child that is not text fails and names the value; this holds for a comment, an
    // element and a processing instruction alike.
    QTest::newRow("only a comment") << cxf(object("Bad", "<!-- 5 -->", "1", "2")) << QStringList()
                                    << "colour object \"Bad\": L holds markup instead of text";
    QTest::newRow("an element") << cxf(object("Bad", "1", "<cc:v>2</cc:v>", "2")) << QStringList()
                                << "colour object \"Bad\": A holds markup instead of text";
    QTest::newRow("a processing instruction")
        << cxf(object("Bad", "1", "2", "<?v 3?>")) << QStringList()
        << "colour object \"Bad\": B holds markup instead of text";
    // Element names are case-sensitive: cc:l is not L, so L counts as missing.
    QTest::newRow("L in another letter case")
        << cxf(good
               + "<cc:Object Name=\"Bad\"><cc:ColorValues><cc:ColorCIELab><cc:l>1</cc:l>"
                 "<cc:A>1</cc:A><cc:B>2</cc:B></cc:ColorCIELab></cc:ColorValues></cc:Object>")
        << one << "colour object \"Bad\": no L in its first ColorCIELab";
    QTest::newRow("B missing") << cxf(good
        + "<cc:Object Name=\"Bad\"><cc:ColorValues><cc:ColorCIELab><cc:L>1</cc:L>"
          "<cc:A>1</cc:A></cc:ColorCIELab></cc:ColorValues></cc:Object>")
                               << one << "colour object \"Bad\": no B in its first ColorCIELab";
    QTest::newRow("ColorCIELab in another letter case")
        << cxf(good
               + "<cc:Object Name=\"Bad\"><cc:ColorValues><cc:colorcielab><cc:L>1</cc:L>"
                 "<cc:A>1</cc:A><cc:B>2</cc:B></cc:colorcielab></cc:ColorValues></cc:Object>")
        << one << "colour object \"Bad\": no ColorCIELab in its first ColorValues";
    // Only the first ColorCIELab is searched. An empty first one fails, even though the second
    // holds all three values.
    QTest::newRow("values only in the second ColorCIELab")
        << cxf("<cc:Object Name=\"Bad\"><cc:ColorValues><cc:ColorCIELab/>"
               "<cc:ColorCIELab><cc:L>1</cc:L><cc:A>2</cc:A><cc:B>3</cc:B></cc:ColorCIELab>"
               "</cc:ColorValues></cc:Object>")
        << QStringList() << "colour object \"Bad\": no L in its first ColorCIELab";
    // The empty L that object() writes is replaced by an L in another namespace, which does not
    // count as L.
    QTest::newRow("L only in another namespace")
        << cxf(good
               + object("Bad", "", "1", "2")
                     .replace("<cc:L></cc:L>", "<o:L xmlns:o=\"urn:other\">1</o:L>"))
        << one << "colour object \"Bad\": no L in its first ColorCIELab";
    // When the first ColorValues holds a spectrum but no ColorCIELab, the message adds a hint
    // about computing the Lab values from that spectrum.
    QTest::newRow("a spectrum instead of ColorCIELab")
        << cxf(good
               + "<cc:Object Name=\"Bad\"><cc:ColorValues><cc:ReflectanceSpectrum StartWL=\"400\">"
                 "0.1 0.2 0.3</cc:ReflectanceSpectrum></cc:ColorValues></cc:Object>")
        << one
        << "colour object \"Bad\": no ColorCIELab in its first ColorValues; kalidor-convert "
           "--d50 computes its L, A and B values from its ReflectanceSpectrum";
    // An object with no ColorValues, or with one only in another namespace, fails with the message
    // no ColorValues.
    QTest::newRow("no ColorValues") << cxf(good + "<cc:Object Name=\"Bad\"/>") << one
                                    << "colour object \"Bad\": no ColorValues";
    QTest::newRow("ColorValues in another namespace") << cxf(good
        + "<cc:Object Name=\"Bad\"><o:ColorValues xmlns:o=\"urn:other\"><o:ColorCIELab>"
          "<o:L>1</o:L><o:A>1</o:A><o:B>2</o:B></o:ColorCIELab></o:ColorValues>"
          "</cc:Object>") << one << "colour object \"Bad\": no ColorValues";
}

void TestReadCxF3File::failures()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, rowsBefore);
    QFETCH(QString, message);

    XmlDocument xml;
    RecordingObserver observer;
    const QString path = writeFile(document);
    const QString error = failureOf(xml, path, observer);

    // The phrase is searched for rather than compared, because the path and the line come before
    // it.
    QVERIFY2(error.contains(message), qPrintable(error));
    // Every failure text starts with the file path and the line on which the failure arose.
    QVERIFY2(error.startsWith(path + QStringLiteral(": line ")), qPrintable(error));
    // Rows that came before the failing object were already reported, and they stay recorded.
    QCOMPARE(observer.rows, QStringList { header } + rowsBefore);
    // The observer is never told that the read ended.
    QVERIFY(!observer.log.contains(QStringLiteral("end")));
    // Nothing is undone: the document keeps the tree it failed on.
    QVERIFY(xml.isActive());
    QCOMPARE(xml.fileName(), path);
}

void TestReadCxF3File::fileFailures_data()
{
    // These documents fail while loading, before any row is reported. Their phrases come from XML
    // parsing, from the encoding checks, or from the limits on nesting and entity expansion.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("message");

    // Two objects without the XML declaration, so that a row below can swap the Name of K0 for an
    // entity reference.
    const QByteArray body
        = cxf(objects(2)).replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "");
    QTest::newRow("empty file") << QByteArray() << "line 1, column 1: no element found";
    QTest::newRow("only white space") << QByteArray(" \n\t") << "no element found";
    QTest::newRow("only a declaration")
        << QByteArray("<?xml version=\"1.0\"?>\n") << "line 2, column 1: no element found";
    QTest::newRow("only a comment and a processing instruction")
        << QByteArray("<!-- c --><?pi x?>") << "no element found";
    QTest::newRow("end tag not matching")
        << QByteArray("<cc:CxF xmlns:cc=\"u\">\n<cc:Resources></cc:resources></cc:CxF>")
        << "line 2, column 17: mismatched tag";
    QTest::newRow("element left open") << QByteArray("<a><b></b>") << "no element found";
    // The broken markup after the bad object wins: the whole file is parsed before any object is
    // checked, so no row and no object message appear.
    QTest::newRow("broken markup after an object that fails")
        << cxf(object("Bad", "", "1", "2") + "<cc:Object Name=K/>") << "not well-formed";
    QTest::newRow("broken markup") << QByteArray("<a><b Name=K/></a>") << "not well-formed";
    QTest::newRow("two root elements") << QByteArray("<a/><b/>") << "junk after document element";
    QTest::newRow("text before the root") << QByteArray("x<a/>") << "not well-formed";
    // Bytes that are not valid UTF-8, in a file without a declaration, fail the read instead of
    // being decoded some other way.
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("<a Name=\"Gr\xFCn\"/>") << "not well-formed";
    QTest::newRow("undefined entity") << QByteArray("<a>&nbsp;</a>") << "undefined entity";
    QTest::newRow("undefined entity in a Name")
        << QByteArray(body).replace("Name=\"K0\"", "Name=\"&eacute;\"") << "undefined entity";
    // Beside an external DTD, which is not read, an undefined entity gives a message that names
    // the entity.
    QTest::newRow("undefined entity beside an external DTD")
        << QByteArray("<!DOCTYPE a SYSTEM \"file:///nonexistent/a.dtd\"><a>&nbsp;</a>")
        << "the entity \"nbsp\" is not defined";
    // The declared encoding is checked. Unknown names, multi-byte code pages, a UTF-16 declaration
    // over 8-bit bytes, and code pages whose bytes below 128 differ from ASCII are each refused
    // with their own message.
    QTest::newRow("unknown encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such-code-page\"?><a/>")
        << "the encoding \"x-no-such-code-page\" is not known";
    QTest::newRow("multi-byte code page refused")
        << QByteArray("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a/>")
        << "the encoding \"Shift_JIS\" is not a single-byte code page";
    QTest::newRow("UTF-16 declared over 8-bit bytes")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>") << "encoding";
    QTest::newRow("EBCDIC code page")
        << QByteArray("<?xml version=\"1.0\" encoding=\"IBM037\"?><a/>")
        << "the encoding \"IBM037\" is not supported: its bytes below 128 are not the ASCII";
    // As not-sa-002.xml of the W3C XML conformance suite does it.
    QTest::newRow("XML declaration inside a parameter entity")
        << QByteArray("<!DOCTYPE a [\n<!ENTITY % e \"&#60;?xml version='1.0'?>\">\n%e;\n]><a/>")
        << "XML or text declaration not at start of entity";
    // Declarations made ten times over at each of nine levels.
    QByteArray declarations = "<!DOCTYPE a [\n<!ENTITY % a0 \"<!ENTITY k 'lollollol'>\">\n";
    // Level 1 holds ten references to a0, level 2 ten references to level 1, and so on. %a9;
    // therefore stands for 10^9 expansions of a0, and the read must stop with an amplification
    // error.
    for (int level = 1; level <= 9; ++level) {
        const QByteArray below = "&#37;a" + QByteArray::number(level - 1) + ";";
        declarations += "<!ENTITY % a" + QByteArray::number(level) + " \"" + below.repeated(10)
            + "\">\n";
    }
    QTest::newRow("nested parameter entity expansion")
        << QByteArray(declarations + "%a9;\n]>\n<a>&k;</a>") << "amplification";
    // 200,001 opening tags nest one level deeper than the 200,000 levels the message names.
    QTest::newRow("elements nested deeper than a colour file needs")
        << QByteArray("<a>").repeated(200'001)
        << "elements nest more than 200,000 levels deep here";
    // a0 is 30 characters and each level multiplies the length by ten, so a9 would be 3 × 10^10
    // characters, both in the Name attribute and in the content.
    QTest::newRow("nested entity expansion") << QByteArray(
        "<!DOCTYPE a [\n"
        "<!ENTITY a0 \"lollollollollollollollollollol\">\n"
        "<!ENTITY a1 \"&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;\">\n"
        "<!ENTITY a2 \"&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;\">\n"
        "<!ENTITY a3 \"&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;\">\n"
        "<!ENTITY a4 \"&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;\">\n"
        "<!ENTITY a5 \"&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;\">\n"
        "<!ENTITY a6 \"&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;\">\n"
        "<!ENTITY a7 \"&a6;&a6;&a6;&a6;&a6;&a6;&a6;&a6;&a6;&a6;\">\n"
        "<!ENTITY a8 \"&a7;&a7;&a7;&a7;&a7;&a7;&a7;&a7;&a7;&a7;\">\n"
        "<!ENTITY a9 \"&a8;&a8;&a8;&a8;&a8;&a8;&a8;&a8;&a8;&a8;\">\n"
        "]>\n<a Name=\"&a9;\">&a9;</a>") << "amplification";
}

// Failures of loading: the view, the indicator and the label stay untouched and the document
// stays inactive.
void TestReadCxF3File::fileFailures()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, message);

    XmlDocument xml;
    RecordingObserver observer;
    const QString path = writeFile(document);
    const QString error = failureOf(xml, path, observer);

    QVERIFY2(error.startsWith(path + QStringLiteral(": line ")), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // An empty log means the observer got no call at all, not even begin.
    QCOMPARE(observer.log, QStringList());
    QVERIFY(!xml.isActive());
}

void TestReadCxF3File::callOrder_data()
{
    // Each row lists the observer's log in order. begin, events and yield come before the header
    // row, and each named object's row is followed by yield. A width entry appears where a
    // progress update falls, and end closes a successful read.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("expected");

    const QString rowHeader = QStringLiteral("row ") + header;
    // With three objects the update falls after B, the child at index 1. Its width is 400 × 1 / 3
    // = 133.3, truncated to 133, and another events entry follows it.
    QTest::newRow("three objects")
        << cxf(object("A", "1", "2", "3") + object("B", "4", "5", "6") + object("C", "7", "8", "9"))
        << QStringList { "begin", "events", "yield", rowHeader, "row A\t1\t2\t3", "yield",
               "row B\t4\t5\t6", "width 133", "events", "yield", "row C\t7\t8\t9", "yield", "end" };
    // The comment and the unnamed object add no log entries between A and B.
    QTest::newRow("passed-over children: no yield")
        << cxf(object("A", "1", "2", "3") + "<!-- c --><cc:Object/>" + object("B", "4", "5", "6"))
        << QStringList { "begin", "events", "yield", rowHeader, "row A\t1\t2\t3", "yield",
               "row B\t4\t5\t6", "yield", "end" };
    // A root with no Resources logs begin through the header row and then end, with no rows in
    // between.
    QTest::newRow("no object collection") << QByteArray(
        "<cc:CxF xmlns:cc=\"u\"/>") << QStringList { "begin", "events", "yield", rowHeader, "end" };
    // C's empty B value fails the read, so the log stops after A's yield and has no end.
    QTest::newRow("failure: no end")
        << cxf(object("A", "1", "2", "3") + object("B", "4", "5", "") + object("C", "7", "8", "9"))
        << QStringList { "begin", "events", "yield", rowHeader, "row A\t1\t2\t3", "yield" };
}

void TestReadCxF3File::callOrder()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, expected);

    XmlDocument xml;
    RecordingObserver observer;
    // The thrown error is ignored here, because only the log is compared.
    failureOf(xml, writeFile(document), observer);

    QCOMPARE(observer.log, expected);
}

void TestReadCxF3File::progress_data()
{
    QTest::addColumn<QByteArray>("document");
    // The child index after which each update comes, and the width it sets.
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QList<int>>("widths");

    // An empty collection, or one with a single child, gets no update.
    QTest::newRow("empty collection") << cxf({}) << QList<int>() << QList<int>();
    QTest::newRow("one child") << cxf(objects(1)) << QList<int>() << QList<int>();
    // Widths are index / children × 400, truncated: 1 of 2 gives 200, 1 of 3 gives 133.3 and so
    // 133, and 1 of 20 gives 20.
    QTest::newRow("two children") << cxf(objects(2)) << QList<int> { 1 } << QList<int> { 200 };
    QTest::newRow("three children") << cxf(objects(3)) << QList<int> { 1 } << QList<int> { 133 };
    QTest::newRow("twenty children") << cxf(objects(20)) << QList<int> { 1 } << QList<int> { 20 };

    QList<int> from2To20;
    for (int i = 2; i <= 20; ++i)
        from2To20.append(i);
    // With 21 children an update follows every child from index 2 to 20. For example, 2 / 21 × 400
    // = 38.09 gives 38, and 20 / 21 × 400 = 380.95 gives 380.
    QTest::newRow("21 children") << cxf(objects(21)) << from2To20
                                 << QList<int> { 38, 57, 76, 95, 114, 133, 152, 171, 190, 209, 228,
                                        247, 266, 285, 304, 323, 342, 361, 380 };
    // With 1000 children the 20 updates come 49 children apart, starting at index 50. For example,
    // 50 of 1000 gives 20, and 99 / 1000 × 400 = 39.6 gives 39.
    QTest::newRow("1000 children") << cxf(objects(1000))
                                   << QList<int> { 50, 99, 148, 197, 246, 295, 344, 393, 442, 491,
                                          540, 589, 638, 687, 736, 785, 834, 883, 932, 981 }
                                   << QList<int> { 20, 39, 59, 78, 98, 118, 137, 157, 176, 196, 216,
                                          235, 255, 274, 294, 314, 333, 353, 372, 392 };
    // The unnamed child is at index 5, where the index-6 row below has its first update, and this
    // row expects no update at all.
    QTest::newRow("100 children, index 5 unnamed")
        << cxf(objects(100, 5)) << QList<int>() << QList<int>();
    // 29 / 100 * 400 and 57 / 100 * 400 fall just short of whole numbers in floating point.
    QTest::newRow("100 children, index 6 unnamed")
        << cxf(objects(100, 6))
        << QList<int> { 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57, 61, 65, 69, 73, 77,
               81, 85, 89, 93, 97 }
        << QList<int> { 20, 36, 52, 68, 84, 100, 115, 132, 148, 164, 180, 196, 212, 227, 244, 260,
               276, 292, 308, 324, 340, 356, 372, 388 };
    // The comment is child 3, so objects(17, -1, 4) starts at K4 and the names keep matching the
    // child indexes. Only the update after K2 is expected, with width 2 / 21 × 400 = 38.
    QTest::newRow("21 children, a comment at the second update point")
        << cxf(objects(3) + "<!-- skipped -->" + objects(17, -1, 4)) << QList<int> { 2 }
        << QList<int> { 38 };
    // Stray text and an empty CDATA section count as a child in the same way, with the same
    // expected update.
    QTest::newRow("21 children, text at the second update point")
        << cxf(objects(3) + " stray text " + objects(17, -1, 4)) << QList<int> { 2 }
        << QList<int> { 38 };
    QTest::newRow("21 children, an empty CDATA section at the second update point") << cxf(
        objects(3) + "<![CDATA[]]>" + objects(17, -1, 4)) << QList<int> { 2 } << QList<int> { 38 };
    // With the second of two children unnamed, the update after index 1 is not expected.
    QTest::newRow("two children, the second unnamed")
        << cxf(objects(2, 1)) << QList<int>() << QList<int>();
}

void TestReadCxF3File::progress()
{
    QFETCH(QByteArray, document);
    QFETCH(QList<int>, indexes);
    QFETCH(QList<int>, widths);
    QCOMPARE(indexes.size(), widths.size());

    XmlDocument xml;
    RecordingObserver observer;
    ReadCxF3File(xml, writeFile(document), observer);

    // The objects are named after their index among the children.
    QList<RecordingObserver::Update> expected;
    // Each expected update carries the full row text of object K<index>, whose values objects()
    // always writes as 50, 1 and -1.
    for (int i = 0; i < indexes.size(); ++i)
        expected.append({ QStringLiteral("K%1\t50\t1\t-1").arg(indexes[i]), widths[i] });
    QCOMPARE(observer.updates, expected);
}

void TestReadCxF3File::externalEntitiesNotFetched_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("message");

    // Both helper files hold a marker string. An error text containing that marker would show that
    // one of the files had been read.
    const QString secret = writeFile("MARKER-7f3a");
    const QString dtd = writeFile("<!ENTITY k \"MARKER-7f3a\">");
    // QUrl::fromLocalFile turns the temporary paths into file URLs that can serve as SYSTEM
    // identifiers.
    const QByteArray secretUrl = QUrl::fromLocalFile(secret).toEncoded();
    const QByteArray dtdUrl = QUrl::fromLocalFile(dtd).toEncoded();
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // inName puts the reference to k in the Name attribute and inText puts it in the L value. Both
    // drop the XML declaration so that a DOCTYPE can come before the root.
    const QByteArray inName = cxf(object("&k;", "1", "2", "3")).replace(declaration, "");
    const QByteArray inText = cxf(object("K", "&k;", "2", "3")).replace(declaration, "");
    // A SYSTEM entity referenced in content fails the read, and the message names its URL.
    QTest::newRow("entity in content")
        << QByteArray("<!DOCTYPE cc:CxF [<!ENTITY k SYSTEM \"" + secretUrl + "\">]>" + inText)
        << "the external entity \"" + QString::fromUtf8(secretUrl) + "\" is not read";
    QTest::newRow("system file") << QByteArray(
        "<!DOCTYPE cc:CxF [<!ENTITY k SYSTEM \"file:///etc/passwd\">]>" + inText)
                                 << "the external entity \"file:///etc/passwd\" is not read";
    // An external entity referenced in an attribute is refused by the XML parsing itself, which
    // gives its own message.
    QTest::newRow("entity in an attribute")
        << QByteArray("<!DOCTYPE cc:CxF [<!ENTITY k SYSTEM \"" + secretUrl + "\">]>" + inName)
        << "reference to external entity in attribute";
    // The DTD is never read, so k is never declared through it, and the reference fails as
    // undefined.
    QTest::newRow("entity of an external DTD in text")
        << QByteArray("<!DOCTYPE cc:CxF SYSTEM \"" + dtdUrl + "\">" + inText)
        << "the entity \"k\" is not defined";
    QTest::newRow("entity of an external DTD in a Name")
        << QByteArray("<!DOCTYPE cc:CxF SYSTEM \"" + dtdUrl + "\">" + inName)
        << "the entity \"k\" is not defined";
    // The same document is encoded as UTF-16LE behind its byte-order mark, so the refusal is
    // checked for UTF-16 input too.
    QStringEncoder toUtf16(QStringConverter::Utf16LE);
    const QByteArray utf16
        = toUtf16(QString::fromUtf8("<!DOCTYPE cc:CxF SYSTEM \"" + dtdUrl + "\">" + inName));
    QTest::newRow("entity of an external DTD in a Name, UTF-16")
        << QByteArray("\xFF\xFE" + utf16) << "the entity \"k\" is not defined";
    // A reference to an external parameter entity in the internal subset is not expanded either,
    // which leaves k undefined.
    QTest::newRow("entity of an external parameter entity in text")
        << QByteArray("<!DOCTYPE cc:CxF [<!ENTITY % p SYSTEM \"" + dtdUrl + "\"> %p;]>" + inText)
        << "the entity \"k\" is not defined";
    QTest::newRow("entity of an external parameter entity in a Name")
        << QByteArray("<!DOCTYPE cc:CxF [<!ENTITY % p SYSTEM \"" + dtdUrl + "\"> %p;]>" + inName)
        << "the entity \"k\" is not defined";
}

// An external entity is never fetched, and a reference to one fails the read rather than
// leave a silent gap in a name or a value.
void TestReadCxF3File::externalEntitiesNotFetched()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, message);

    XmlDocument xml;
    RecordingObserver observer;
    const QString error = failureOf(xml, writeFile(document), observer);

    QVERIFY2(error.contains(message), qPrintable(error));
    // No part of the error text may carry the contents of the helper files.
    QVERIFY(!error.contains(QStringLiteral("MARKER")));
    QCOMPARE(observer.log, QStringList());
}

void TestReadCxF3File::encodings_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("name");

    const QString name = QString::fromUtf8("KALIDOR Gr\xC3\xBCn \xE2\x82\xAC");
    // build() decodes the UTF-8 document, replaces the @ placeholder with objectName and encodes
    // the result, so the name is written in the target encoding rather than pasted in as UTF-8
    // bytes. Its declaration argument takes the place of the UTF-8 declaration from cxf(), and an
    // empty argument leaves no declaration.
    const auto build = [](const QByteArray &declaration, const QString &objectName,
                           QStringConverter::Encoding encoding) {
        const QString text = QString::fromUtf8(declaration
            + cxf(object("@", "1", "2", "3"))
                  .replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", ""));
        QStringEncoder encoder(encoding);
        return QByteArray(encoder(QString(text).replace(u'@', objectName)));
    };
    // With neither a byte-order mark nor a declaration, the bytes are read as UTF-8.
    QTest::newRow("UTF-8 without a mark") << build("", name, QStringConverter::Utf8) << name;
    QTest::newRow("UTF-8 with a mark") << QByteArray(
        "\xEF\xBB\xBF" + build("<?xml version=\"1.0\"?>", name, QStringConverter::Utf8))
                                       << name;
    // The UTF-8 byte-order mark decides the encoding, even though the declaration names a
    // single-byte one.
    QTest::newRow("UTF-8 mark overrides the declaration") << QByteArray("\xEF\xBB\xBF"
        + build("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", name, QStringConverter::Utf8))
                                                          << name;
    QTest::newRow("UTF-16LE with a mark") << QByteArray("\xFF\xFE"
        + build("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", name, QStringConverter::Utf16LE))
                                          << name;
    QTest::newRow("UTF-16BE with a mark") << QByteArray("\xFE\xFF"
        + build("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", name, QStringConverter::Utf16BE))
                                          << name;
    // A UTF-16BE mark alone is enough, without any declaration.
    QTest::newRow("UTF-16BE mark without a declaration")
        << QByteArray("\xFE\xFF" + build("", name, QStringConverter::Utf16BE)) << name;
    // The single-byte code pages are given as raw bytes, and each expected name is the same text
    // written as UTF-8.
    QTest::newRow("ISO-8859-1 declared") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a:CxF xmlns:a=\"u\">"
        "<a:Resources><a:ObjectCollection><a:Object Name=\"Gr\xFCn \xA4\">"
        "<a:ColorValues><a:ColorCIELab><a:L>1</a:L><a:A>2</a:A><a:B>3</a:B>"
        "</a:ColorCIELab></a:ColorValues></a:Object></a:ObjectCollection>"
        "</a:Resources></a:CxF>") << QString::fromUtf8("Gr\xC3\xBCn \xC2\xA4");
    QTest::newRow("windows-1252 declared")
        << QByteArray("<?xml version='1.0' encoding='windows-1252'?><a:CxF xmlns:a=\"u\">"
                      "<a:Resources><a:ObjectCollection><a:Object Name=\"Gr\xFCn \x80 \x93q\x94\">"
                      "<a:ColorValues><a:ColorCIELab><a:L>1</a:L><a:A>2</a:A><a:B>3</a:B>"
                      "</a:ColorCIELab></a:ColorValues></a:Object></a:ObjectCollection>"
                      "</a:Resources></a:CxF>")
        << QString::fromUtf8("Gr\xC3\xBCn \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D");
    QTest::newRow("KOI8-R declared") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><a:CxF xmlns:a=\"u\">"
        "<a:Resources><a:ObjectCollection><a:Object Name=\"\xEB\xF2\xE1\xF3\">"
        "<a:ColorValues><a:ColorCIELab><a:L>1</a:L><a:A>2</a:A><a:B>3</a:B>"
        "</a:ColorCIELab></a:ColorValues></a:Object></a:ObjectCollection>"
        "</a:Resources></a:CxF>") << QString::fromUtf8("\xD0\x9A\xD0\xA0\xD0\x90\xD0\xA1");
    // The US-ASCII file carries only ASCII bytes; the character reference supplies the non-ASCII
    // letter.
    QTest::newRow("US-ASCII with a character reference") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a:CxF xmlns:a=\"u\">"
        "<a:Resources><a:ObjectCollection><a:Object Name=\"Gr&#252;n\">"
        "<a:ColorValues><a:ColorCIELab><a:L>1</a:L><a:A>2</a:A><a:B>3</a:B>"
        "</a:ColorCIELab></a:ColorValues></a:Object></a:ObjectCollection>"
        "</a:Resources></a:CxF>") << QString::fromUtf8("Gr\xC3\xBCn");
}

void TestReadCxF3File::encodings()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, name);

    XmlDocument xml;
    RecordingObserver observer;
    ReadCxF3File(xml, writeFile(document), observer);

    // The name is compared as decoded text, so it must come out the same whatever the input
    // encoding.
    QCOMPARE(observer.rows, (QStringList { header, name + QStringLiteral("\t1\t2\t3") }));
}

void TestReadCxF3File::repeatedReads()
{
    XmlDocument xml;
    RecordingObserver first;
    RecordingObserver second;
    // objects(25, 3) gives 24 named objects, so together with the header the first read reports 25
    // rows.
    const QString path = writeFile(cxf(objects(25, 3)));
    ReadCxF3File(xml, path, first);
    // The same XmlDocument is read twice. The second log must equal the first, so nothing from the
    // first read carries over.
    ReadCxF3File(xml, path, second);

    QCOMPARE(first.rows.size(), 25);
    QCOMPARE(second.log, first.log);
    QVERIFY(!xml.isActive());
    QCOMPARE(xml.fileName(), QString());
}

// A read that failed leaves its tree in the document; the next read of the same path must
// see the file as it is now, not that tree.
void TestReadCxF3File::readAfterFailureLoadsAfresh()
{
    XmlDocument xml;
    // Bad has all three values empty, so the read fails right after reporting Old.
    const QString path = writeFile(cxf(object("Old", "1", "2", "3") + object("Bad", "", "", "")));
    RecordingObserver failed;
    QVERIFY(!failureOf(xml, path, failed).isNull());
    QVERIFY(xml.isActive());

    QFile file(path);
    // Truncate replaces the whole file, so only New can come from the rewritten bytes.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(cxf(object("New", "4", "5", "6")));
    file.close();

    RecordingObserver observer;
    // Same document object, same path: the rows must come from the rewritten file.
    ReadCxF3File(xml, path, observer);
    QCOMPARE(observer.rows, (QStringList { header, "New\t4\t5\t6" }));
}

void TestReadCxF3File::sampleFile()
{
    XmlDocument xml;
    RecordingObserver observer;
    // KALIDOR_TEST_DATA is not defined in this file; it comes from the build and names the
    // directory of test files.
    ReadCxF3File(xml, QStringLiteral(KALIDOR_TEST_DATA "/colour-cxf/sample.cxf"), observer);

    // The sample holds 144 objects named 1 to 144. The first three rows are checked in full, and
    // every row is checked for four fields and its name.
    QCOMPARE(observer.rows.size(), 1 + 144);
    QCOMPARE(observer.rows[0], header);
    QCOMPARE(observer.rows[1], QStringLiteral("1\t17.64167\t1.076669\t0.3338588"));
    QCOMPARE(observer.rows[2], QStringLiteral("2\t47.83558\t63.29078\t36.27213"));
    QCOMPARE(observer.rows[3], QStringLiteral("3\t52.16195\t-53.21359\t24.27447"));
    for (int i = 1; i <= 144; ++i) {
        const QStringList fields = observer.rows[i].split(u'\t');
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[0], QString::number(i));
    }
}

void TestReadCxF3File::conditionsNotes_data()
{
    QTest::addColumn<QByteArray>("document");
    // The rows, by index in the table, that get a note, and the conditions each names.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("named");

    // colour() writes the ColorSpecification attribute only when conditions is not null, so K3,
    // given a null QByteArray, names no conditions.
    const auto colour = [](const QByteArray &name, const QByteArray &conditions) {
        return "<cc:Object Name=\"" + name + "\"><cc:ColorValues><cc:ColorCIELab"
            + (conditions.isNull() ? "" : " ColorSpecification=\"" + conditions + "\"")
            + "><cc:L>1</cc:L><cc:A>2</cc:A><cc:B>3</cc:B></cc:ColorCIELab></cc:ColorValues>"
              "</cc:Object>";
    };
    // conditions() builds one ColorSpecification entry. attributes carries its own leading space,
    // and an empty attributes argument gives an entry without an Id.
    const auto conditions = [](const QByteArray &attributes, const QByteArray &tristimulus) {
        return "<cc:ColorSpecification" + attributes + "><cc:TristimulusSpec>" + tristimulus
            + "</cc:TristimulusSpec></cc:ColorSpecification>";
    };
    // file() puts the before and after markup beside the ObjectCollection inside Resources, so a
    // specification collection can stand on either side of the objects.
    const auto file
        = [](const QByteArray &before, const QByteArray &objects, const QByteArray &after) {
              return "<cc:CxF xmlns:cc=\"u\"><cc:Resources>" + before + "<cc:ObjectCollection>"
                  + objects + "</cc:ObjectCollection>" + after + "</cc:Resources></cc:CxF>";
          };
    const auto collection = [](const QByteArray &entries) {
        return "<cc:ColorSpecificationCollection>" + entries + "</cc:ColorSpecificationCollection>";
    };
    // K1 refers to A, K2 to B and K3 to nothing. After the header they are table rows 1, 2 and 3.
    const QByteArray objects = colour("K1", "A") + colour("K2", "B") + colour("K3", QByteArray());
    const QByteArray d65 = "<cc:Illuminant>D65</cc:Illuminant><cc:Observer>2_Degree</cc:Observer>";

    // Specification B is D65, so row 2, which holds K2, gets a note, even though the collection
    // comes after the objects.
    QTest::newRow("collection after the objects")
        << file({}, objects, collection(conditions(" Id=\"B\"", d65))) << QList<int> { 2 }
        << QStringList { "illuminant D65, observer 2_Degree (ColorSpecification \"B\")" };
    // Only the observer is given, so the note names only the observer.
    QTest::newRow("collection before the objects, observer only") << file(
        collection(conditions(" Id=\"A\"", "<cc:Observer>10_Degree</cc:Observer>")), objects,
        {}) << QList<int> { 1 } << QStringList { "observer 10_Degree (ColorSpecification \"A\")" };
    // The CDATA padding is trimmed from F2. d50 and 2_degree match D50 and 2_Degree despite their
    // case, so B gets no note.
    QTest::newRow("CDATA with spaces, D50 and 2_Degree in any letter case")
        << file({}, objects,
               collection(conditions(" Id=\"A\"", "<cc:Illuminant><![CDATA[ F2 ]]></cc:Illuminant>")
                   + conditions(" Id=\"B\"",
                       "<cc:Illuminant>d50</cc:Illuminant><cc:Observer>2_degree</cc:Observer>")))
        << QList<int> { 1 } << QStringList { "illuminant F2 (ColorSpecification \"A\")" };
    // For an Id used three times the expected note comes from the second entry. The third, D50
    // without an observer, is not taken, and the empty Observer adds nothing to the note.
    QTest::newRow("one Id twice: the last that is not D50 with 2 degrees")
        << file({}, objects,
               collection(conditions(" Id=\"A\"", d65)
                   + conditions(" Id=\"A\"", "<cc:Illuminant>A</cc:Illuminant><cc:Observer/>")
                   + conditions(" Id=\"A\"", "<cc:Illuminant>D50</cc:Illuminant>")))
        << QList<int> { 1 } << QStringList { "illuminant A (ColorSpecification \"A\")" };
    // Entries without an Id, with an empty Id, or whose TristimulusSpec is in another namespace
    // give no note.
    QTest::newRow("no Id, an empty Id, a TristimulusSpec in another namespace") << file({}, objects,
        collection(conditions({}, d65) + conditions(" Id=\"\"", d65)
            + "<cc:ColorSpecification Id=\"A\"><o:TristimulusSpec xmlns:o=\"v\">" + d65
            + "</o:TristimulusSpec></cc:ColorSpecification>")) << QList<int>() << QStringList();
    // Only the first ColorSpecificationCollection is read. It is empty, so no row gets a note.
    QTest::newRow("only the first collection")
        << file({}, objects, collection({}) + collection(conditions(" Id=\"A\"", d65)))
        << QList<int>() << QStringList();
}

// A row whose values the file says are for another illuminant or observer gets a note,
// wherever the measuring conditions stand in the file.
void TestReadCxF3File::conditionsNotes()
{
    QFETCH(QByteArray, document);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, named);

    XmlDocument xml;
    RecordingObserver observer;
    RowNotes notes;
    // The read fills the RowNotes it is given. The header takes row 0, so there are four rows in
    // all.
    ReadCxF3File(xml, writeFile(document), observer, &notes);

    QCOMPARE(observer.rows.size(), 4);
    // Each expected entry holds a single note text. Comparing the whole maps also checks that no
    // other row was noted.
    RowNotes expected;
    for (qsizetype i = 0; i < rows.size(); ++i)
        expected.insert(rows[i],
            QStringList { QStringLiteral("its Lab values are for %1, yet the record gives them as "
                                         "D50 with the 2\u00B0 observer")
                              .arg(named[i]) });
    QCOMPARE(notes, expected);
}

void TestReadCxF3File::nestedObjects_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("names"); // of the rows
    QTest::addColumn<int>("notedRow"); // -1 for none
    QTest::addColumn<QString>("inner"); // the object noted and its line

    // colour() places the inside markup after the object's ColorValues, so a nested object follows
    // the values of the object that holds it.
    const auto colour = [](const QByteArray &name, const QByteArray &inside = {}) {
        return "<cc:Object Name=\"" + name
            + "\"><cc:ColorValues><cc:ColorCIELab><cc:L>1</cc:L>"
              "<cc:A>2</cc:A><cc:B>3</cc:B></cc:ColorCIELab></cc:ColorValues>"
            + inside + "</cc:Object>";
    };
    const auto file = [](const QByteArray &objects) {
        return "<cc:CxF xmlns:cc=\"u\"><cc:Resources><cc:ObjectCollection>\n" + objects
            + "\n</cc:ObjectCollection></cc:Resources></cc:CxF>";
    };
    QTest::newRow("the first of two")
        << file(colour("K0") + '\n' + colour("K1", '\n' + colour("In 1") + '\n') + '\n'
               + colour("K2", colour("In 2")))
        << QStringList { "K0", "K1", "K2" } << 2 << QStringLiteral("\"In 1\" on line 4");
    QByteArray chain = colour("N999");
    for (int i = 998; i >= 0; --i)
        chain = colour("N" + QByteArray::number(i), '\n' + chain);
    QTest::newRow("a chain of a thousand")
        << file(chain) << QStringList { "N0" } << 1 << QStringLiteral("\"N1\" on line 3");
    // The tab and line-feed references in the nested name become spaces in the note too.
    QTest::newRow("name kept to one line")
        << file(colour("K0", "<cc:Object Name=\"a&#9;b&#10;c\"/>")) << QStringList { "K0" } << 1
        << QStringLiteral("\"a b c\" on line 2");
    // An unnamed inner object, a differently named element, or an Object in another namespace
    // gives no note.
    QTest::newRow("an object without a name inside")
        << file(colour("K0", "<cc:Object><cc:ColorValues/></cc:Object>")) << QStringList { "K0" }
        << -1 << QString();
    QTest::newRow("an element of another name inside")
        << file(colour("K0", "<cc:Objects Name=\"x\"/><Object Name=\"y\" xmlns=\"v\"/>"))
        << QStringList { "K0" } << -1 << QString();
}

// An object inside another is passed over, and the first of the file is noted on the row of
// the one holding it, whether the file is read there and then or scanned beforehand.
void TestReadCxF3File::nestedObjects()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, names);
    QFETCH(int, notedRow);
    QFETCH(QString, inner);

    const QString path = writeFile(document);
    // The same expectations must hold whether the read parses the file itself or uses the scan.
    // The scan is made on both passes but is handed over only on the second.
    for (const bool scannedBefore : { false, true }) {
        ColourObjects scan = scanColourObjects(path);
        XmlDocument xml;
        RecordingObserver observer;
        std::optional<NestedObjectNote> nested;
        const NumberedLines lines
            = ReadCxF3File(xml, path, observer, nullptr, scannedBefore ? &scan : nullptr, &nested);
        QStringList rowNames;
        for (qsizetype i = 1; i < lines.size(); ++i)
            rowNames.append(lines.lines.at(i).section(u'\t', 0, 0));
        QCOMPARE(rowNames, names);
        QCOMPARE(nested.has_value(), notedRow >= 0);
        if (!nested)
            continue;
        // The noted row counts the header as row 0.
        QCOMPARE(nested->row, qsizetype(notedRow));
        QCOMPARE(nested->text,
            QStringLiteral("it holds colour object %1, which is passed over, as is every colour "
                           "object inside another")
                .arg(inner));
    }
}

void TestReadCxF3File::openingGivesWhatReadingGives_data()
{
    QTest::addColumn<QByteArray>("document");

    // The rows cover three outcomes: a full read, a failure on an object without values after two
    // good rows, and a file that is not well-formed because the Resources end tag is missing.
    QTest::newRow("rows") << cxf(objects(3));
    QTest::newRow("object without values") << cxf(objects(2) + "<cc:Object Name=\"X\"/>");
    QTest::newRow("not well-formed") << cxf(objects(2)).replace("</cc:Resources>", "");
}

// The rows an opening reads through its queue give the read the same rows, progress and
// failure as reading the file there and then.
void TestReadCxF3File::openingGivesWhatReadingGives()
{
    QFETCH(QByteArray, document);
    const QString path = writeFile(document);

    // The error text is appended after whatever the observer recorded, so a failure is compared
    // together with the rows and progress that came before it.
    const auto read = [&path](bool opened) {
        XmlDocument xml;
        RecordingObserver observer;
        try {
            if (opened)
                openColourTable(path, xml, observer, { Cxf3Recognition::AnyRootElement });
            else
                ReadCxF3File(xml, path, observer);
        } catch (const KalidorError &error) {
            observer.log.append(error.text());
        }
        // Only the opening shows the indicator, before the file is read.
        observer.log.removeAll(QStringLiteral("show"));
        return observer.log;
    };
    // Both ways must log the same sequence, including any error text.
    QCOMPARE(read(true), read(false));
}

// The file is not read again: what the scan found is what the read gives.
void TestReadCxF3File::rowsReadBeforehandAreWhatIsShown()
{
    // The scan sees K0 and K1. The file is then rewritten to hold K10, K11 and K12.
    const QString path = writeFile(cxf(objects(2)));
    ColourObjects scan = scanColourObjects(path);
    QFile rewritten(path);
    QVERIFY(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rewritten.write(cxf(objects(3, -1, 10)));
    rewritten.close();

    XmlDocument xml;
    RecordingObserver observer;
    // With the scan passed in, the rows are the scanned ones, so the rewritten file is not opened
    // again.
    ReadCxF3File(xml, path, observer, nullptr, &scan);
    QCOMPARE(observer.rows,
        (QStringList { header, QStringLiteral("K0\t50\t1\t-1"), QStringLiteral("K1\t50\t1\t-1") }));
}

void TestReadCxF3File::stoppedScan()
{
    // The stop flag is already set when the scan starts, so the scan must throw XmlReadStopped
    // instead of returning objects.
    const std::atomic<bool> stopRequested { true };
    QVERIFY_THROWS_EXCEPTION(
        XmlReadStopped, scanColourObjects(writeFile(cxf(objects(3))), &stopRequested));
}

// Runs every test slot under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestReadCxF3File)
#include "tst_readcxf3file.moc"
