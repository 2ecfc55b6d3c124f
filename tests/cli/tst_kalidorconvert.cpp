/*
 * Runs the built converter as a child process on files in a fresh temporary folder, and checks its
 * exit status, standard output, standard error, the bytes left in OUTPUT and any JSON report it
 * writes. Each test writes an input and often an earlier OUTPUT with writeFile, then spells its
 * paths with the %in, %out and %dir placeholders. expand() resolves them against the folder that
 * init() makes anew before every test row. runConverter can also cap the child's address space and
 * file sizes. Several tests use POSIX calls (hard and symbolic links, named pipes, stat, signals)
 * and read /proc, so they need a system that has /proc.
 */
#include "../../bench/syntheticlibrary.h"
#include "buildinfo.h"
#include "colorimetry/colourdifference.h"
#include "database/databasesave.h"
#include "database/labvalues.h"
#include "devicenode.h"
#include "utf16bytes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Outcome of one converter run; runConverter returns it default-built when the run timed out or
// did not end normally.
struct Run {
    // Stays -1 for such a run, so comparing it with any expected exit code fails instead of
    // passing by chance.
    int status = -1;
    // Empty when runConverter was given a standardOutputFile: QProcess then sends the output to
    // that file and not into this buffer.
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs the built converter as a script would; `standardOutputFile` redirects its output,
// `addressSpace` limits the memory it may map, as `ulimit -v` does, and `fileSize` the size of
// the files it writes, as `ulimit -f` does: a write beyond fails as on a full disk.
Run runConverter(const QStringList &arguments, const QString &standardOutputFile = QString(),
    rlim_t addressSpace = RLIM_INFINITY, rlim_t fileSize = RLIM_INFINITY)
{
    // A local QProcess per call: each run starts clean, and nothing from an earlier run is left in
    // its buffers.
    QProcess process;
    // With an empty name the output stays in a pipe and ends up in Run::standardOutput. A file
    // name sends it there instead; a test passes a full device to make every write fail.
    if (!standardOutputFile.isEmpty())
        process.setStandardOutputFile(standardOutputFile);
    // The child-process modifier is installed only when a limit is asked for, so an ordinary run
    // starts with nothing extra.
    if (addressSpace != RLIM_INFINITY || fileSize != RLIM_INFINITY) {
        // QProcess runs this lambda in the child after the fork and before the exec. The limits
        // therefore bind the converter alone and never the test process, which goes on running
        // with its own.
        process.setChildProcessModifier([addressSpace, fileSize] {
            // The soft and hard limits are the same, so the converter cannot raise the soft limit
            // back past what the test set.
            const rlimit memory { addressSpace, addressSpace };
            setrlimit(RLIMIT_AS, &memory);
            // RLIMIT_FSIZE counts the size of each file the process writes, including its spools
            // and temporary files as well as OUTPUT and the report, so a small value makes the
            // first of them to outgrow it fail.
            const rlimit size { fileSize, fileSize };
            setrlimit(RLIMIT_FSIZE, &size);
            // A write beyond the limit then fails with EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
        });
    }
    // The program's path comes from a string-literal macro, so the test runs the executable that
    // was built rather than one found on PATH.
    process.start(QStringLiteral(KALIDOR_CONVERT), arguments);
    // Two minutes at most. A run that takes longer, crashes or is killed by a signal gives the
    // default Run, whose status of -1 fails the caller's exit-code comparison.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Both streams are read only after the process has ended; QProcess holds them in memory until
    // then.
    return { process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError() };
}

// True only when the file opened, every byte went out and the flush succeeded. Tests wrap the call
// in QVERIFY, so a setup failure stops the row before the converter runs.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly truncates a file that is already there, so each call replaces the whole content.
    // The file is closed when `file` goes out of scope.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Gives a marker text in place of the bytes when the file cannot be opened. A missing file then
// compares unequal to any expected content, the empty content included.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Tab-separated header with a CR LF line end: the first line of every text table that the tests
// build, 15 bytes long.
const QByteArray header = "Name\tL*\ta*\tb*\r\n";

// Wraps a name and the inner Lab markup, both taken verbatim, into one colour object of four
// lines: the start tag, a creation date, the values and the end tag. The line numbers in the
// expected messages count on those four lines.
QByteArray cxfObject(const QByteArray &name, const QByteArray &lab)
{
    return "  <cc:Object ObjectType=\"Colour\" Name=\"" + name
        + "\">\n    <cc:CreationDate>2023-04-01T10:00:00Z</cc:CreationDate>\n"
          "    <cc:ColorValues><cc:ColorCIELab ColorSpecification=\"D50_2\">"
        + lab + "</cc:ColorCIELab></cc:ColorValues>\n  </cc:Object>\n";
}

QByteArray cxfFile(const QByteArray &objects)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n"
           "        xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<cc:Resources><cc:ObjectCollection>\n"
        + objects + "</cc:ObjectCollection></cc:Resources>\n</cc:CxF>\n";
}

// Two colours, one of them with a name beyond ASCII, and a row that is no colour.
const QByteArray cxfLibrary = cxfFile(
    cxfObject("KALIDOR Caf\xC3\xA9", "<cc:L> 62.15 </cc:L><cc:A>-3.50</cc:A><cc:B>12.75</cc:B>")
    + cxfObject("Paper white", "<cc:L>95.00</cc:L><cc:A>0.10</cc:A><cc:B>-2.00</cc:B>")
    + cxfObject("KALIDOR Gold", "<cc:L>78.00</cc:L><cc:A>4.25</cc:A><cc:B>60.10</cc:B>"));

// The same library laid out as other tools write it: a default namespace, the root start tag on
// the first line.
const QByteArray cxfDefaultNamespace
    = QByteArray(cxfLibrary).replace("cc:", "").replace("xmlns:cc", "xmlns");
const QByteArray cxfRootFirst = cxfLibrary.mid(cxfLibrary.indexOf('\n') + 1);

// The same colours as a Windows-1252 text table.
const QByteArray textTable = header
    + "KALIDOR Caf\xE9\t62.15\t-3.50\t12.75\r\n"
      "Paper white\t95.00\t0.10\t-2.00\r\n"
      "KALIDOR Gold\t78.00\t4.25\t60.10\r\n";

// What a plain run writes for the library: a name, L*, a* and b* joined by commas and ended by CR
// LF, with the names in textTable's single-byte encoding whatever the input's encoding. The white
// paper colour is missing, since only --all-colours takes a name like it.
const QByteArray csvRecords = "KALIDOR Caf\xE9,62.15,-3.50,12.75\r\n"
                              "KALIDOR Gold,78.00,4.25,60.10\r\n";

// What --all-colours writes: every colour of the library in input order, the paper colour
// included.
const QByteArray allColourRecords = "KALIDOR Caf\xE9,62.15,-3.50,12.75\r\n"
                                    "Paper white,95.00,0.10,-2.00\r\n"
                                    "KALIDOR Gold,78.00,4.25,60.10\r\n";

// The --legacy form of csvRecords: a tagged name and a tagged D50 Lab triple per line, with the
// same values and CR LF line ends.
const QByteArray legacyRecords = "SPOTCOLOR_NAME:KALIDOR Caf\xE9; D50_LAB:62.15,-3.50,12.75\r\n"
                                 "SPOTCOLOR_NAME:KALIDOR Gold; D50_LAB:78.00,4.25,60.10\r\n";

// The files that the process `pid` holds open, by the names they had when it opened them.
QStringList openFiles(qint64 pid)
{
    // Each entry of /proc/PID/fd is a symbolic link to what that descriptor refers to. Resolving
    // it gives the path the file was opened by. A process that has ended leaves an empty list.
    const QDir descriptors(u"/proc/%1/fd"_s.arg(pid));
    QStringList files;
    // Pipes and sockets have link targets that are no path, which QDir treats as broken links;
    // QDir::System is needed to list them too.
    for (const QString &descriptor :
        descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        files << QFile::symLinkTarget(descriptors.filePath(descriptor));
    return files;
}

} // namespace

// One slot per behaviour of the converter. Each _data slot feeds rows to the slot of the same
// name, and QtTest calls init() before every row, so every row gets a folder of its own.
class TestKalidorConvert : public QObject {
    Q_OBJECT

private slots:
    void init();

    void exitStatus_data();
    void exitStatus();
    void output_data();
    void output();
    void append_data();
    void append();
    void replace_data();
    void replace();
    void replaceKeepsTheFile();
    void report_data();
    void report();
    void reportNeverNamesTheOutput();
    void reportKeepsItsMode();
    void reportNamesNeitherInputNorOutput_data();
    void reportNamesNeitherInputNorOutput();
    void reportOntoNoRegularFile_data();
    void reportOntoNoRegularFile();
    void reportOnAFullDisk_data();
    void reportOnAFullDisk();
    void reportIsUtf8();
    void reportCostsNoMoreMemory();
    void heldNames_data();
    void heldNames();
    void outputReplacedDuringConversion();
    void stoppedSaveIsMendedByTheNextRun();
    void waitsForAnotherRun();
    void readOnlyDatabaseFailsAsUnwritable();
    void standardOutputThatCannotBeWritten();
    void memoryRunsOut();
    void outputIsNotRegularFile_data();
    void outputIsNotRegularFile();
    void verboseCounts_data();
    void verboseCounts();
    void largeLibrary_data();
    void largeLibrary();
    void measuredSample_data();
    void measuredSample();
    void measuredSampleInD50();
    void d50LeavesTextTablesAsTheyAre();
    void warnings_data();
    void warnings();
    void controlCharactersInNames();
    void nestedObjects_data();
    void nestedObjects();
    void cxf3MeasuringConditions();
    void cxf3ValuesOnOneLine();
    void spotInks_data();
    void spotInks();
    void spotInksReported();
    void help_data();
    void help();
    void version();

private:
    QString expand(QString text) const;

    // Replaced by init() before each row. Resetting the pointer destroys the previous
    // QTemporaryDir, which removes that folder and whatever the run left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    const QTemporaryDir m_libraries; // made on first use, for every test that takes them
};

void TestKalidorConvert::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A folder that could not be made fails the row at once, since every path that expand() builds
    // would point nowhere.
    QVERIFY(m_dir->isValid());
}

// "%in", "%out" and "%dir" stand for the input file, the output file and the folder of both.
QString TestKalidorConvert::expand(QString text) const
{
    // Each placeholder is replaced wherever it stands in the text. For example "%in/out.csv"
    // becomes a path below the regular file in.txt, and "%dir/./out.csv" another spelling of
    // OUTPUT's path.
    return text.replace(u"%in"_s, m_dir->filePath(u"in.txt"_s))
        .replace(u"%out"_s, m_dir->filePath(u"out.csv"_s))
        .replace(u"%dir"_s, m_dir->path());
}

// The rows group by exit status: 0 for a success; 1 for usage errors; 2 for content that cannot be
// read or summed; 3 for input that is neither a table nor accepted CxF3, or that is missing or a
// folder; 4 for rows with too few fields; 5 for OUTPUT or a report that cannot be written.
void TestKalidorConvert::exitStatus_data()
{
    QTest::addColumn<QByteArray>("input");
    // What OUTPUT holds before the run; a failed run must leave it byte for byte.
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QStringList>("arguments");
    // For status 0 the row checks only that OUTPUT changed and that standard error stayed empty;
    // any other status checks the one message line and that OUTPUT is untouched.
    QTest::addColumn<int>("status");
    // Pieces of the one line on standard error.
    QTest::addColumn<QStringList>("reason");

    // One CSV record that exitStatus puts in OUTPUT before every run, so each failing row can show
    // that the file was left as it was.
    const QByteArray earlier = "KALIDOR Old,1,2,3\r\n";
    const QStringList inOut { u"%in"_s, u"%out"_s };

    // Both input forms succeed with a plain INPUT OUTPUT pair.
    QTest::newRow("text table") << textTable << earlier << inOut << 0 << QStringList();
    QTest::newRow("CxF3 file") << cxfLibrary << earlier << inOut << 0 << QStringList();

    // Usage errors exit with 1 and state what was wrong, down to the number of positional
    // arguments given.
    QTest::newRow("no arguments") << textTable << earlier << QStringList() << 1
                                  << QStringList { u"INPUT and OUTPUT expected, 0 given"_s };
    QTest::newRow("three arguments")
        << textTable << earlier << QStringList { u"%in"_s, u"%out"_s, u"%out"_s } << 1
        << QStringList { u"3 given"_s };
    QTest::newRow("unknown option")
        << textTable << earlier << QStringList { u"--csv"_s, u"%in"_s, u"%out"_s } << 1
        << QStringList { u"Unknown option 'csv'"_s };
    // Appending needs an OUTPUT file to append to, so "-" for standard output with --append is a
    // usage error.
    QTest::newRow("append to standard output")
        << textTable << earlier << QStringList { u"--append"_s, u"%in"_s, u"-"_s } << 1
        << QStringList { u"--append needs an OUTPUT file"_s };

    // Byte 26 is the C3 that the next byte does not continue.
    QTest::newRow("invalid UTF-8 after a mark")
        << "\xEF\xBB\xBF" + header + "KALIDOR \xC3\x28\t1\t2\t3\r\n"
        << earlier << inOut << 2
        << QStringList { u"%in: line 2: Invalid UTF-8 sequence at byte offset 26"_s };
    QTest::newRow("XML not well-formed")
        << cxfLibrary.left(cxfLibrary.indexOf("</cc:Resources>")) + "</cc:CxF>\n"
        << earlier << inOut << 2 << QStringList { u"%in: line 17, column "_s, u"mismatched tag"_s };
    QTest::newRow("CxF3 object without B")
        << cxfFile(cxfObject("KALIDOR Red", "<cc:L>50</cc:L><cc:A>60</cc:A><cc:B>70</cc:B>")
               + cxfObject("KALIDOR Blue", "<cc:L>30</cc:L><cc:A>10</cc:A>"))
        << earlier << inOut << 2
        << QStringList { u"%in: line 9: colour object \"KALIDOR Blue\": no B in its first "
                         "ColorCIELab"_s };

    // A value that overflows the sums writes no record, however it overflows.
    const QByteArray wildSpectrum = cxfFile("  <cc:Object ObjectType=\"Colour\" Name=\"KALIDOR "
                                            "Wild\">\n    <cc:ColorValues><cc:ReflectanceSpectrum "
                                            "StartWL=\"380\">0.1 1e308 0.3</cc:ReflectanceSpectrum>"
                                            "</cc:ColorValues>\n  </cc:Object>\n");
    // A spectral value of 1e308 overflows when the spectrum is summed for D50 values. Only the
    // start of the message is fixed; the L* it quotes after that is not checked.
    QTest::newRow("--d50, a spectral value of 1e308")
        << wildSpectrum << earlier << QStringList { u"--d50"_s, u"%in"_s, u"%out"_s } << 2
        << QStringList { u"%in: line 5: colour object \"KALIDOR Wild\": its ReflectanceSpectrum "
                         "cannot be summed: it gives L* "_s };
    // The same failure with standard output as OUTPUT: exitStatus checks that standard output
    // stays empty, so no earlier record may have reached it.
    QTest::newRow("--d50, a spectral value of 1e308, to standard output")
        << wildSpectrum << earlier << QStringList { u"--d50"_s, u"%in"_s, u"-"_s } << 2
        << QStringList { u"%in: line 5: colour object \"KALIDOR Wild\": its ReflectanceSpectrum "
                         "cannot be summed: it gives L* "_s };

    // Semicolon-separated fields make no table the converter recognises, so the run exits with 3.
    QTest::newRow("neither table nor CxF3")
        << QByteArray("Name;L*;a*;b*\r\nKALIDOR Red;50;60;70\r\n") << earlier << inOut << 3
        << QStringList { u"%in: neither a colour table"_s };
    // The stricter CxF3 layout rules each exit with 3 and name --any-cxf3, which relaxes them. The
    // line number is where the root start tag stands.
    QTest::newRow("CxF3 root with more on its line")
        << QByteArray(cxfLibrary).replace("-core\"\n", "-core\" ") << earlier << inOut << 3
        << QStringList {
               u"%in: line 2: the cc:CxF start tag must end its line; use --any-cxf3 to accept it"_s
           };
    // The same library with a default namespace in place of the cc prefix: refused unless
    // --any-cxf3 is given.
    QTest::newRow("CxF3 in a default namespace")
        << cxfDefaultNamespace << earlier << inOut << 3
        << QStringList { u"%in: line 2: the root element CxF takes the CxF3 namespace as its "
                         "default namespace, not through the prefix cc; use --any-cxf3"_s };
    QTest::newRow("CxF3 root on the first line")
        << cxfRootFirst << earlier << inOut << 3
        << QStringList { u"%in: line 1: the cc:CxF start tag must not stand on the first line; "
                         "use --any-cxf3 to accept it"_s };
    // --any-cxf3 still requires the CxF3 namespace. A CxF2 namespace fails with 3, and the
    // expected piece ends with the line break, so the message must end right after the namespace
    // it wanted.
    QTest::newRow("CxF2 namespace, --any-cxf3")
        << QByteArray(cxfLibrary).replace("CxF3-core\"\n", "CxF2-core\">\n") << earlier
        << QStringList { u"--any-cxf3"_s, u"%in"_s, u"%out"_s } << 3
        << QStringList { u"%in: line 2: the root element CxF is not in the CxF3 namespace "
                         "\"http://colorexchangeformat.com/CxF3-core\"\n"_s };
    // --any-cxf3 loosens only the CxF3 rules: a file that is neither table nor CxF3 still fails
    // with 3.
    QTest::newRow("table, --any-cxf3") << QByteArray("Name;L*;a*;b*\r\n") << earlier
                                       << QStringList { u"--any-cxf3"_s, u"%in"_s, u"%out"_s } << 3
                                       << QStringList { u"%in: neither a colour table"_s };
    // An empty input means the row names its own INPUT, so exitStatus writes no in.txt and its
    // last check expects only out.csv in the folder.
    QTest::newRow("missing input")
        << QByteArray() << earlier << QStringList { u"%dir/missing.txt"_s, u"%out"_s } << 3
        << QStringList { u"%dir/missing.txt: no such file"_s };
    // A terminal shows the control characters of a path instead of acting on them.
    QTest::newRow("control characters in the path")
        << QByteArray() << earlier
        << QStringList { u"%dir/title\x1B]0;x\x07\x1B[2J\nline.txt"_s, u"%out"_s } << 3
        << QStringList { u"%dir/title\\x1B]0;x\\x07\\x1B[2J\\x0Aline.txt: no such file"_s };
    // The test folder itself as INPUT.
    QTest::newRow("folder as input")
        << QByteArray() << earlier << QStringList { u"%dir"_s, u"%out"_s } << 3
        << QStringList { u"%dir: is a folder"_s };

    const QByteArray shortRow = header + "KALIDOR Red\t50\t60\t70\r\nKALIDOR Short\t12\t5\r\n";
    QTest::newRow("row of three fields")
        << shortRow << earlier << inOut << 4
        << QStringList { u"%in: line 3: List index out of bounds (3)"_s };
    QTest::newRow("row of one field after an unused row")
        << header + "Comment\r\n\r\nKALIDOR Lone\r\n"
        << earlier << inOut << 4 << QStringList { u"%in: line 4: List index out of bounds (1)"_s };
    // The output form does not change the row check: --legacy fails on the same line with the same
    // message.
    QTest::newRow("short row, legacy form")
        << shortRow << earlier << QStringList { u"--legacy"_s, u"%in"_s, u"%out"_s } << 4
        << QStringList { u"%in: line 3: List index out of bounds (3)"_s };
    QTest::newRow("note below the header, --all-colours")
        << header + "Paper\t1\t2\t3\r\n\r\n# end\r\n"
        << earlier << QStringList { u"--all-colours"_s, u"%in"_s, u"%out"_s } << 4
        << QStringList { u"%in: line 4: List index out of bounds (1)"_s };
    QTest::newRow("short row to standard output")
        << shortRow << earlier << QStringList { u"%in"_s, u"-"_s } << 4
        << QStringList { u"%in: line 3: List index out of bounds (3)"_s };

    // A path below a regular file fails with 5, and the message carries the system's reason.
    QTest::newRow("output under a regular file")
        << textTable << earlier << QStringList { u"%in"_s, u"%in/out.csv"_s } << 5
        << QStringList { u"%in/out.csv: could not be written: Not a directory"_s };
    // The test folder as OUTPUT.
    QTest::newRow("output is a folder")
        << textTable << earlier << QStringList { u"%in"_s, u"%dir"_s } << 5
        << QStringList { u"%dir: could not be written: it is a folder"_s };
    const QStringList appendInOut { u"--append"_s, u"%in"_s, u"%out"_s };
    // The explicit length of 42 keeps the NUL and all that follows it: 19 bytes of the first
    // record, the NUL, then 22 more. Built from the literal alone, the array would stop at the
    // NUL.
    QTest::newRow("append to a file holding a NUL")
        << textTable << QByteArray("KALIDOR Old,1,2,3\r\n\0KALIDOR Hidden,4,5,6\r\n", 42)
        << appendInOut << 5
        << QStringList { u"%out: could not be appended to, so it was left as it was: it holds a "
                         "NUL character"_s };
    // A report in a folder that is not there fails with 5 before anything reaches OUTPUT.
    QTest::newRow("report in a missing folder")
        << textTable << earlier
        << QStringList { u"--report"_s, u"%dir/missing/report.json"_s, u"%in"_s, u"%out"_s } << 5
        << QStringList { u"%dir/missing/report.json: cannot be written"_s,
               u"so nothing was written"_s };
    // A folder named as the report is caught as a usage error, with 1.
    QTest::newRow("report is a folder")
        << textTable << earlier << QStringList { u"--report"_s, u"%dir"_s, u"%in"_s, u"%out"_s }
        << 1 << QStringList { u"--report names %dir, which is no regular file"_s };
    // The offset counts from the start of the file, the three mark bytes included: 3 mark bytes
    // and 11 name bytes put the bad byte at offset 14.
    QTest::newRow("append to invalid UTF-8 after a mark")
        << textTable << QByteArray("\xEF\xBB\xBFKALIDOR Caf\xE9,1,2,3\r\n") << appendInOut << 5
        << QStringList { u"%out: line 1: could not be appended to, so it was left as it was: "
                         "Invalid UTF-8 sequence at byte offset 14"_s };
}

// One run per row; then, by the expected status, either a success check or the single-message
// failure checks.
void TestKalidorConvert::exitStatus()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, existing);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, reason);

    // Rows whose arguments name another INPUT leave `input` empty, so no in.txt is made for them.
    if (!input.isEmpty())
        QVERIFY(writeFile(expand(u"%in"_s), input));
    // Every row gets an OUTPUT beforehand, so a failure can be shown to leave it byte for byte.
    QVERIFY(writeFile(expand(u"%out"_s), existing));
    // The arguments are expanded in place, so each placeholder becomes a path inside this row's
    // folder.
    for (QString &argument : arguments)
        argument = expand(argument);

    const Run run = runConverter(arguments);
    QCOMPARE(run.status, status);
    // A success only has to change OUTPUT; other tests check the records themselves.
    if (status == 0) {
        QVERIFY2(run.standardError.isEmpty(), run.standardError.constData());
        QVERIFY(readFile(expand(u"%out"_s)) != existing);
        return;
    }
    // Each failure must be one line: the program's prefix, a single line break and that break at
    // the end.
    const QString message = QString::fromUtf8(run.standardError);
    QVERIFY2(message.startsWith(u"kalidor-convert: "_s), qPrintable(message));
    QCOMPARE(message.count(u'\n'), 1);
    QVERIFY(message.endsWith(u'\n'));
    // Each expected piece is expanded as well, so messages that quote a path can be matched.
    for (const QString &piece : reason)
        QVERIFY2(message.contains(expand(piece)), qPrintable(message));
    // Nothing may reach standard output on a failure, not even records made before it.
    QVERIFY(run.standardOutput.isEmpty());
    QCOMPARE(readFile(expand(u"%out"_s)), existing);
    // No temporary or backup file may be left, hidden ones included: only out.csv, plus in.txt
    // when the row wrote one.
    QCOMPARE(
        QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), input.isEmpty() ? 1 : 2);
}

void TestKalidorConvert::output_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");

    // Each row's output is checked both in OUTPUT and on standard output, by output().
    QTest::newRow("Windows-1252 table") << textTable << QStringList() << csvRecords;
    QTest::newRow("Windows-1252 table, legacy")
        << textTable << QStringList { u"--legacy"_s } << legacyRecords;
    // fromLatin1 maps each byte of textTable to one character, and utf16LE turns those characters
    // into UTF-16 bytes, so the same colours should give the same records.
    QTest::newRow("UTF-16 table") << utf16LE(QString::fromLatin1(textTable)) << QStringList()
                                  << csvRecords;
    // The CxF3 library gives the same records as the text table.
    QTest::newRow("CxF3 file") << cxfLibrary << QStringList() << csvRecords;
    QTest::newRow("CxF3 file, legacy")
        << cxfLibrary << QStringList { u"--legacy"_s } << legacyRecords;
    // Fields go over unchanged: more than four, a comma in a name, a no-break space; a
    // character Windows-1252 lacks becomes "?". Quiet, since the name with a comma and the one
    // with the "?" have warnings.
    QTest::newRow("fields as they stand")
        << "\xEF\xBB\xBF" + header
            + "KALIDOR Red, deep\t50\t60\t70\textra\r\nKALIDOR \xC2\xA0\xE2\x82\xAC\xE2\x98\x85"
              "\t1\t2\t3\r\n"
        << QStringList { u"--quiet"_s }
        << QByteArray("KALIDOR Red, deep,50,60,70\r\nKALIDOR \xA0\x80?,1,2,3\r\n");
    // A table with no colour row succeeds and writes an empty OUTPUT.
    QTest::newRow("no colours") << header + "Paper\t1\t2\t3\r\n" << QStringList() << QByteArray();

    // Each layout refused in exitStatus converts with --any-cxf3, and a file already in the strict
    // layout converts the same way.
    const QStringList anyCxf3 { u"--any-cxf3"_s };
    QTest::newRow("CxF3 root with more on its line, --any-cxf3")
        << QByteArray(cxfLibrary).replace("-core\"\n", "-core\" ") << anyCxf3 << csvRecords;
    QTest::newRow("CxF3 in a default namespace, --any-cxf3")
        << cxfDefaultNamespace << anyCxf3 << csvRecords;
    QTest::newRow("CxF3 root on the first line, --any-cxf3")
        << cxfRootFirst << anyCxf3 << csvRecords;
    QTest::newRow("CxF3 file as specified, --any-cxf3") << cxfLibrary << anyCxf3 << csvRecords;
    const QStringList allColours { u"--all-colours"_s };
    // --all-colours takes the paper colour too, in both input forms.
    QTest::newRow("CxF3 file, --all-colours") << cxfLibrary << allColours << allColourRecords;
    QTest::newRow("text table, --all-colours") << textTable << allColours << allColourRecords;
    // The expected output shows three things. A four-field row above the first header counts as a
    // colour, while a one-field note there makes no record. A header repeated after a blank row
    // makes no record either.
    QTest::newRow("notes above the header and a blank row, --all-colours")
        << "Library\r\nKALIDOR Early\t1\t2\t3\r\n" + header + "Blue\t4\t5\t6\r\n\r\n" + header
            + "KALIDOR Late\t7\t8\t9\r\n"
        << allColours << QByteArray("KALIDOR Early,1,2,3\r\nBlue,4,5,6\r\nKALIDOR Late,7,8,9\r\n");
}

// Every row runs twice, once into OUTPUT and once to standard output, and both must give the same
// bytes while the other stream stays empty.
void TestKalidorConvert::output()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);

    QVERIFY(writeFile(expand(u"%in"_s), input));
    const Run toFile = runConverter(options + QStringList { expand(u"%in"_s), expand(u"%out"_s) });
    QCOMPARE(toFile.status, 0);
    QCOMPARE(toFile.standardOutput, QByteArray());
    QCOMPARE(readFile(expand(u"%out"_s)), expected);

    const Run toStandardOutput = runConverter(options + QStringList { expand(u"%in"_s), u"-"_s });
    QCOMPARE(toStandardOutput.status, 0);
    QCOMPARE(toStandardOutput.standardError, QByteArray());
    QCOMPARE(toStandardOutput.standardOutput, expected);
}

// One table, run with each combination of the options that decide whether warnings are shown and
// whether they stop the run.
void TestKalidorConvert::warnings_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("reported");

    QTest::newRow("reported, written") << QStringList() << u"%out"_s << 0 << true;
    QTest::newRow("quiet") << QStringList { u"--quiet"_s } << u"%out"_s << 0 << false;
    // --strict turns any warning into exit status 6, with the messages still on standard error.
    QTest::newRow("strict") << QStringList { u"--strict"_s } << u"%out"_s << 6 << true;
    QTest::newRow("strict and quiet")
        << QStringList { u"--strict"_s, u"--quiet"_s } << u"%out"_s << 6 << false;
    // With standard output as OUTPUT the strict failure must leave standard output empty.
    QTest::newRow("strict to standard output")
        << QStringList { u"--strict"_s } << u"-"_s << 6 << true;
}

void TestKalidorConvert::warnings()
{
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(int, status);
    QFETCH(bool, reported);

    // One row per warning, a clean row, and a UTF-8 mark so that the name beyond
    // Windows-1252 arrives as it is.
    const QByteArray table = "\xEF\xBB\xBF" + header
        + "KALIDOR Clean\t50\t-5\t5\r\n"
          "KALIDOR \xC4\x80\t50\t0\t0\r\n"
          "KALIDOR ?\t50\t0\t0\r\n"
          "KALIDOR 200, matt\t50\t0\t0\r\n"
          "KALIDOR \"Gold\"\t50\t0\t0\r\n"
          "KALIDOR Comma\t12,5\t0\t0\r\n"
          "KALIDOR Unit\t50\t0\t3 %\r\n"
          "KALIDOR Empty\t\t50\t0\t0\r\n"
          "KALIDOR Bright\t104\t0\t0\r\n"
          "KALIDOR Wide\t50\t-130\t0\r\n";
    QVERIFY(writeFile(expand(u"%in"_s), table));
    // An earlier record, which a --strict failure must leave in place.
    const QByteArray existing = "KALIDOR Old,1,2,3\r\n";
    QVERIFY(writeFile(expand(u"%out"_s), existing));

    // The run appends nothing: without --append OUTPUT is replaced.
    const Run run = runConverter(options + QStringList { expand(u"%in"_s), expand(output) });
    QCOMPARE(run.status, status);

    QStringList expected;
    // With --quiet nothing of the nine warnings may appear; `expected` stays empty unless the row
    // is strict.
    if (reported) {
        expected = QStringList {
            u"%in: line 3: \"KALIDOR \u0100\": Windows-1252 cannot hold every character of the "
            "name, so it is written with \"\u0100\" (U+0100) as \"?\""_s,
            u"%in: line 4: \"KALIDOR ?\": the name as written, \"KALIDOR ?\", is also that of "
            "line 3, so the RIP matches only one of them"_s,
            u"%in: line 5: \"KALIDOR 200, matt\": the name holds a comma, which starts a new "
            "field of the CSV record"_s,
            u"%in: line 6: \"KALIDOR \"Gold\"\": the name holds a double quote, which a CSV "
            "reader takes for the start or end of a quoted field"_s,
            u"%in: line 7: \"KALIDOR Comma\": L* \"12,5\" is not a plain decimal number (it has "
            "a decimal comma)"_s,
            u"%in: line 8: \"KALIDOR Unit\": b* \"3 %\" is not a plain decimal number"_s,
            u"%in: line 9: \"KALIDOR Empty\": L* is empty, so the record takes the values after "
            "it in its place"_s,
            u"%in: line 10: \"KALIDOR Bright\": L* 104 is outside 0 to 100, which no surface "
            "colour has"_s,
            u"%in: line 11: \"KALIDOR Wide\": a* -130 is beyond \u00B1128, which no surface "
            "colour has"_s,
        };
    }
    // The strict summary counts all nine warnings and comes after them.
    if (status == 6)
        expected.append(
            u"kalidor-convert: %in: 9 warnings with --strict, so nothing was written"_s);
    // split leaves an empty last piece after the final line break. Taking it off checks that
    // standard error ends with one break and leaves only the messages to compare.
    QStringList lines = QString::fromLocal8Bit(run.standardError).split(u'\n');
    QCOMPARE(lines.takeLast(), QString());
    for (QString &line : expected)
        line = expand(line);
    // The order matters too: warnings come in table order, with the strict summary last.
    QCOMPARE(lines, expected);

    // A refused run leaves OUTPUT as it was and writes nothing to standard output.
    if (status == 6) {
        QCOMPARE(readFile(expand(u"%out"_s)), existing);
        QVERIFY(run.standardOutput.isEmpty());
    } else {
        // Only the start is compared: the clean record, then the name beyond the code page already
        // written with "?" in place of the character it cannot hold.
        QVERIFY(readFile(expand(u"%out"_s)).startsWith("KALIDOR Clean,50,-5,5\r\nKALIDOR ?,"));
    }
}

// A name with control characters is written as it stands and warned of; standard error shows
// them, so that the name can neither retitle the terminal nor clear it.
void TestKalidorConvert::controlCharactersInNames()
{
    // A name that carries escape sequences; the test needs the raw bytes to reach OUTPUT and the
    // escaped form to reach standard error.
    const QByteArray name = "KALIDOR \x1B]0;owned\x07\x1B[2J";
    QVERIFY(writeFile(
        expand(u"%in"_s), header + name + "\t50\t0\t0\r\nKALIDOR Del\x7F\x01\t50\t0\t0\r\n"));
    const Run run = runConverter({ expand(u"%in"_s), expand(u"%out"_s) });
    QCOMPARE(run.status, 0);
    // OUTPUT gets both names byte for byte, control characters included, and the run still
    // succeeds.
    QCOMPARE(readFile(expand(u"%out"_s)), name + ",50,0,0\r\nKALIDOR Del\x7F\x01,50,0,0\r\n");
    // On standard error each control character shows as a \x escape, and the message lists the
    // code points it found.
    const QStringList expected {
        expand(u"%in: line 2: \"KALIDOR \\x1B]0;owned\\x07\\x1B[2J\": the name holds the control "
               "characters U+001B U+0007, which a terminal or the RIP may act on instead of "
               "showing; it is written with them"_s),
        expand(u"%in: line 3: \"KALIDOR Del\\x7F\\x01\": the name holds the control characters "
               "U+007F U+0001, which a terminal or the RIP may act on instead of showing; it is "
               "written with them"_s),
        QString(),
    };
    // The final empty string matches the piece after the last line break, so nothing may follow
    // the two warnings.
    QCOMPARE(QString::fromLocal8Bit(run.standardError).split(u'\n'), expected);
    // --strict counts them as any warning.
    QCOMPARE(runConverter({ u"--strict"_s, expand(u"%in"_s), u"-"_s }).status, 6);
}

// Runs once with and once without --d50, so both ways of making values must pass nested objects
// over.
void TestKalidorConvert::nestedObjects_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("as given") << QStringList();
    QTest::newRow("D50 values") << QStringList { u"--d50"_s };
}

// Objects inside an object are passed over; the first is warned of once, on the record of the
// object holding it.
void TestKalidorConvert::nestedObjects()
{
    QFETCH(QStringList, options);
    const QByteArray lab = "<cc:L>50</cc:L><cc:A>1</cc:A><cc:B>2</cc:B>";
    const QByteArray inner = cxfObject("KALIDOR Inner", lab);
    const QByteArray outer = cxfObject("KALIDOR Outer", lab)
                                 .replace("  </cc:Object>\n", inner + inner + "  </cc:Object>\n");
    // A third object after the outer one shows that reading goes on normally once the nesting
    // ends.
    QVERIFY(writeFile(expand(u"%in"_s), cxfFile(outer + cxfObject("KALIDOR After", lab))));
    const Run run = runConverter(options + QStringList { expand(u"%in"_s), expand(u"%out"_s) });
    QCOMPARE(run.status, 0);
    // Only the outer object and the one after it are written; neither inner object makes a record.
    QCOMPARE(readFile(expand(u"%out"_s)), "KALIDOR Outer,50,1,2\r\nKALIDOR After,50,1,2\r\n");
    // One warning in all, though two objects are nested, and it names only the first of them.
    QCOMPARE(QString::fromUtf8(run.standardError),
        expand(u"%in: line 5: \"KALIDOR Outer\": it holds colour object \"KALIDOR Inner\" on line "
               "8, which is passed over, as is every colour object inside another\n"_s));
    // --strict treats the nesting warning as any other and exits with 6.
    QCOMPARE(
        runConverter(options + QStringList { u"--strict"_s, expand(u"%in"_s), u"-"_s }).status, 6);
}

// Objects point by id at ColorSpecification entries that are listed after the ObjectCollection.
// CS4 states no illuminant or observer, and CS9 names no entry in the file.
void TestKalidorConvert::cxf3MeasuringConditions()
{
    const auto object = [](const QByteArray &name, const QByteArray &conditions) {
        return "  <cc:Object ObjectType=\"Colour\" Name=\"" + name
            + "\">\n    <cc:ColorValues><cc:ColorCIELab ColorSpecification=\"" + conditions
            + "\"><cc:L>50</cc:L><cc:A>1</cc:A><cc:B>2</cc:B></cc:ColorCIELab></cc:ColorValues>\n"
              "  </cc:Object>\n";
    };
    const auto conditions = [](const QByteArray &id, const QByteArray &tristimulus) {
        return "<cc:ColorSpecification Id=\"" + id + "\"><cc:TristimulusSpec>" + tristimulus
            + "</cc:TristimulusSpec></cc:ColorSpecification>\n";
    };
    // The D65 entry has spaces around its illuminant; the expected warning still names D65, so the
    // text is trimmed before it is compared.
    const QByteArray library = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n"
                               "        xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                               "<cc:Resources><cc:ObjectCollection>\n"
        + object("KALIDOR D50", "CS1") + object("KALIDOR D65", "CS2") + object("KALIDOR Ten", "CS3")
        + object("KALIDOR Unsaid", "CS4") + object("KALIDOR Unknown", "CS9")
        + "</cc:ObjectCollection>\n<cc:ColorSpecificationCollection>\n"
        + conditions("CS1", "<cc:Illuminant>D50</cc:Illuminant><cc:Observer>2_Degree</cc:Observer>")
        + conditions(
            "CS2", "<cc:Illuminant> D65 </cc:Illuminant><cc:Observer>2_Degree</cc:Observer>")
        + conditions(
            "CS3", "<cc:Illuminant>D50</cc:Illuminant><cc:Observer>10_Degree</cc:Observer>")
        + conditions("CS4", "<cc:Method>E308_Table5</cc:Method>")
        + "</cc:ColorSpecificationCollection></cc:Resources>\n</cc:CxF>\n";
    QVERIFY(writeFile(expand(u"%in"_s), library));

    // Without --d50, values under conditions other than D50 with the 2° observer are warned of and
    // go over unchanged. Unstated conditions and an unknown id raise no warning.
    const Run run = runConverter({ expand(u"%in"_s), expand(u"%out"_s) });
    QCOMPARE(run.status, 0);
    const QStringList expected {
        expand(u"%in: line 8: \"KALIDOR D65\": its Lab values are for illuminant D65, observer "
               "2_Degree (ColorSpecification \"CS2\"), yet the record gives them as D50 with "
               "the 2\u00B0 observer"_s),
        expand(u"%in: line 11: \"KALIDOR Ten\": its Lab values are for illuminant D50, observer "
               "10_Degree (ColorSpecification \"CS3\"), yet the record gives them as D50 with "
               "the 2\u00B0 observer"_s),
        QString(),
    };
    QCOMPARE(QString::fromLocal8Bit(run.standardError).split(u'\n'), expected);
    // The D65 values are written as given, the same as the D50 ones.
    QVERIFY(readFile(expand(u"%out"_s)).startsWith("KALIDOR D50,50,1,2\r\nKALIDOR D65,50,1,2"));

    // With --d50 the conditions, listed after the objects, change a record, so the file is read
    // again: the report lists each record once, as made the second time.
    const Run inD50 = runConverter({ u"--d50"_s, u"--report"_s, expand(u"%dir/report.json"_s),
        expand(u"%in"_s), expand(u"%out"_s) });
    // With --d50 the run must still succeed with the conditions given after the objects.
    QCOMPARE(inD50.status, 0);
    // Each record as "name: source a*", taking the second value, so an adapted record shows at
    // once.
    QStringList reported;
    for (const QJsonValue &record : QJsonDocument::fromJson(readFile(expand(u"%dir/report.json"_s)))
                                        .object()
                                        .value(u"records"_s)
                                        .toArray())
        reported << record[u"name"_s].toString() + u": "_s + record[u"source"_s].toString() + u" "_s
                + record[u"values"_s][1].toString();
    // Only the D65 object is adapted: its a* of 1 becomes 1.189. The 10° object keeps its values,
    // since without a spectrum the observer cannot be changed. Unstated and unknown conditions are
    // taken as given.
    QCOMPARE(reported,
        (QStringList { u"KALIDOR D50: as given 1"_s,
            u"KALIDOR D65: adapted from illuminant D65 (Bradford) 1.189"_s,
            u"KALIDOR Ten: as given, since values for observer 10_Degree need a spectrum to become "
            "2\u00B0 values 1"_s,
            u"KALIDOR Unsaid: as given 1"_s, u"KALIDOR Unknown: as given 1"_s }));
}

// A line break or tab inside a CxF3 value, from a reference or a CDATA section, becomes a space:
// each colour stays one record of four values, and the value is reported as no number.
void TestKalidorConvert::cxf3ValuesOnOneLine()
{
    // &#10; and &#13;&#10; are references the XML reader turns into line-break characters, and the
    // CDATA section keeps a raw newline. Each such character must become one space, so
    // "3&#13;&#10;4" gives "3  4" with two spaces.
    QVERIFY(writeFile(expand(u"%in"_s),
        cxfFile(cxfObject("KALIDOR 1", "<cc:L>5&#10;0</cc:L><cc:A>1</cc:A><cc:B>2</cc:B>")
            + cxfObject("KALIDOR 2",
                "<cc:L>50</cc:L><cc:A><![CDATA[1\n2]]></cc:A><cc:B>3&#13;&#10;4</cc:B>")
            + cxfObject("KALIDOR 3", "<cc:L>60</cc:L><cc:A>1</cc:A><cc:B>2</cc:B>"))));

    // To standard output, so the records and the warnings can both be read from this one run.
    const Run run = runConverter({ expand(u"%in"_s), u"-"_s });
    QCOMPARE(run.status, 0);
    // Each value stays in its record, spaces included, so every record keeps four fields on one
    // line.
    QCOMPARE(run.standardOutput,
        QByteArray("KALIDOR 1,5 0,1,2\r\nKALIDOR 2,50,1 2,3  4\r\nKALIDOR 3,60,1,2\r\n"));
    const QStringList expected {
        expand(u"%in: line 5: \"KALIDOR 1\": L* \"5 0\" is not a plain decimal number"_s),
        expand(u"%in: line 9: \"KALIDOR 2\": a* \"1 2\" is not a plain decimal number"_s),
        expand(u"%in: line 9: \"KALIDOR 2\": b* \"3  4\" is not a plain decimal number"_s),
        QString(),
    };
    QCOMPARE(QString::fromLocal8Bit(run.standardError).split(u'\n'), expected);
}

void TestKalidorConvert::append_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QByteArray>("expected");

    // With --append, an OUTPUT that is not there is made and holds the records alone.
    QTest::newRow("missing file") << false << QByteArray() << csvRecords;
    // An empty OUTPUT gets the records as if it had been missing.
    QTest::newRow("empty file") << true << QByteArray() << csvRecords;
    // An OUTPUT with LF line ends and no final break comes back with CR LF throughout: each old
    // line is rewritten with CR LF before the new records follow.
    QTest::newRow("LF-ended Windows-1252 file")
        << true << QByteArray("KALIDOR \xC4ltere,1,2,3\nKALIDOR Blau,4,5,6")
        << "KALIDOR \xC4ltere,1,2,3\r\nKALIDOR Blau,4,5,6\r\n" + csvRecords;
    // A file with a UTF-8 mark keeps the mark, and the new records are written in UTF-8 as well.
    QTest::newRow("UTF-8 file keeps its encoding")
        << true << QByteArray("\xEF\xBB\xBFKALIDOR \xC3\x84ltere,1,2,3\r\n")
        << QByteArray("\xEF\xBB\xBFKALIDOR \xC3\x84ltere,1,2,3\r\n"
                      "KALIDOR Caf\xC3\xA9,62.15,-3.50,12.75\r\nKALIDOR Gold,78.00,4.25,60.10\r\n");
    // A UTF-16 LE database gets its new records in UTF-16 LE as well.
    QTest::newRow("UTF-16 LE file keeps its encoding")
        << true << utf16LE(u"KALIDOR \u00C4ltere,1,2,3\r\n"_s)
        << utf16LE(u"KALIDOR \u00C4ltere,1,2,3\r\n"_s + QString::fromLatin1(csvRecords));
}

void TestKalidorConvert::append()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, existing);
    QFETCH(QByteArray, expected);

    // Every row appends the same CxF3 library, so `expected` differs only in what was there
    // before.
    QVERIFY(writeFile(expand(u"%in"_s), cxfLibrary));
    // The row with a missing file leaves OUTPUT absent, to show that --append creates it.
    if (exists)
        QVERIFY(writeFile(expand(u"%out"_s), existing));
    const Run run = runConverter({ u"--append"_s, expand(u"%in"_s), expand(u"%out"_s) });
    QCOMPARE(run.status, 0);
    QCOMPARE(readFile(expand(u"%out"_s)), expected);

    // Without --append the records replace whatever the file held.
    const Run replacing = runConverter({ expand(u"%in"_s), expand(u"%out"_s) });
    // Without --append the second run replaces the file whatever its encoding was, so even a
    // UTF-16 database comes back as the plain single-byte records.
    QCOMPARE(replacing.status, 0);
    QCOMPARE(readFile(expand(u"%out"_s)), csvRecords);
}

void TestKalidorConvert::replace_data()
{
    // Table rows without a header; replace() adds the UTF-8 mark and the header.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QByteArray>("expected");
    // The counts line that --verbose prints; an empty value means no counts line at all.
    QTest::addColumn<QString>("counts");

    const QString gold = u"KALIDOR Gold\t78.00\t4.25\t60.10"_s;
    const QString cafe = u"KALIDOR Caf\u00E9\t62.15\t-3.50\t12.75"_s;
    const QByteArray newGold = "KALIDOR Gold,78.00,4.25,60.10\r\n";
    const QByteArray newCafe = "KALIDOR Caf\xE9,62.15,-3.50,12.75\r\n";
    const QStringList replace { u"--replace"_s };

    // The name Gold is on the second line, so it is replaced there, and the other name, which is
    // not held, is added at the end: 1 replaced and 1 added.
    QTest::newRow("held once") << QStringList { gold, cafe } << replace
                               << QByteArray("KALIDOR Blue,1,2,3\r\nKALIDOR Gold,70,4,60\r\n")
                               << "KALIDOR Blue,1,2,3\r\n" + newGold + newCafe
                               << u"1 replaced, 0 unchanged, 1 added"_s;
    // Only the first of two lines with the name is replaced. The LF lines come back with CR LF,
    // and the file's final line gets a break.
    QTest::newRow("held twice: the first line")
        << QStringList { gold } << replace
        << QByteArray("KALIDOR Gold,70,4,60\nKALIDOR Blue,1,2,3\nKALIDOR Gold,9,9,9")
        << newGold + "KALIDOR Blue,1,2,3\r\nKALIDOR Gold,9,9,9\r\n"
        << u"1 replaced, 0 unchanged, 0 added"_s;
    // A line held in the legacy form is replaced by a record in the form the run writes.
    QTest::newRow("held in the legacy form")
        << QStringList { gold } << replace
        << QByteArray("SPOTCOLOR_NAME:KALIDOR Gold; D50_LAB:70,4,60\r\nKALIDOR Blue,1,2,3\r\n")
        << newGold + "KALIDOR Blue,1,2,3\r\n"
        << u"1 replaced, 0 unchanged, 0 added"_s;
    // With --legacy the held CSV line is replaced by a legacy record.
    QTest::newRow("legacy records over CSV ones")
        << QStringList { gold } << QStringList { u"--replace"_s, u"--legacy"_s }
        << QByteArray("KALIDOR Gold,70,4,60\r\n")
        << QByteArray("SPOTCOLOR_NAME:KALIDOR Gold; D50_LAB:78.00,4.25,60.10\r\n")
        << u"1 replaced, 0 unchanged, 0 added"_s;
    // Names match case for case, so an upper-case spelling is no match and the record is added.
    QTest::newRow("case differs") << QStringList { gold } << replace
                                  << QByteArray("KALIDOR GOLD,70,4,60\r\n")
                                  << "KALIDOR GOLD,70,4,60\r\n" + newGold
                                  << u"0 replaced, 0 unchanged, 1 added"_s;
    // A held line whose bytes would not change counts as unchanged and stays as it is.
    QTest::newRow("same values") << QStringList { gold, cafe } << replace
                                 << "KALIDOR Blue,1,2,3\r\n" + newGold
                                 << "KALIDOR Blue,1,2,3\r\n" + newGold + newCafe
                                 << u"0 replaced, 1 unchanged, 1 added"_s;
    // The same values in the other form still count as replaced: "unchanged" needs the same bytes,
    // not the same values.
    QTest::newRow("same values in another form")
        << QStringList { gold } << replace
        << QByteArray("SPOTCOLOR_NAME:KALIDOR Gold; D50_LAB:78.00,4.25,60.10\r\n") << newGold
        << u"1 replaced, 0 unchanged, 0 added"_s;
    // The code page writes both names as "KALIDOR ?": the line's bytes would not change.
    QTest::newRow("same bytes once encoded")
        << QStringList { u"KALIDOR \u0100\t1\t2\t3"_s } << replace
        << QByteArray("KALIDOR ?,1,2,3\r\n") << QByteArray("KALIDOR ?,1,2,3\r\n")
        << u"0 replaced, 1 unchanged, 0 added"_s;
    // A name given twice in the table replaces the held line once; the second record is added
    // after it.
    QTest::newRow("a name twice in the table: the second added")
        << QStringList { gold, u"KALIDOR Gold\t1\t2\t3"_s } << replace
        << QByteArray("KALIDOR Gold,70,4,60\r\n") << newGold + "KALIDOR Gold,1,2,3\r\n"
        << u"1 replaced, 0 unchanged, 1 added"_s;
    // A UTF-16 database is matched and rewritten in UTF-16, both held names replaced in place.
    QTest::newRow("UTF-16 database")
        << QStringList { gold, cafe } << replace
        << utf16LE(u"KALIDOR Blue,1,2,3\r\nKALIDOR Caf\u00E9,1,2,3\r\nKALIDOR Gold,70,4,60\r\n"_s)
        << utf16LE(u"KALIDOR Blue,1,2,3\r\nKALIDOR Caf\u00E9,62.15,-3.50,12.75\r\n"
                   "KALIDOR Gold,78.00,4.25,60.10\r\n"_s)
        << u"2 replaced, 0 unchanged, 0 added"_s;
    // The name as the database's encoding writes it: UTF-16 holds "Ā", the code page does not.
    QTest::newRow("UTF-16 database, a name beyond the code page")
        << QStringList { u"KALIDOR \u0100\t1\t2\t3"_s } << replace
        << utf16LE(u"KALIDOR ?,4,5,6\r\nKALIDOR \u0100,7,8,9\r\n"_s)
        << utf16LE(u"KALIDOR ?,4,5,6\r\nKALIDOR \u0100,1,2,3\r\n"_s)
        << u"1 replaced, 0 unchanged, 0 added"_s;
    // A header line is no record: a colour named as its first field is added, unwarned.
    QTest::newRow("all colours, a header line held")
        << QStringList { u"Name\t1\t2\t3"_s } << QStringList { u"--replace"_s, u"--all-colours"_s }
        << QByteArray("Name,L,a,b\r\nKALIDOR Blue,1,2,3\r\n")
        << QByteArray("Name,L,a,b\r\nKALIDOR Blue,1,2,3\r\nName,1,2,3\r\n")
        << u"0 replaced, 0 unchanged, 1 added"_s;
    // Without --replace the held line stays and the new record is appended after it; no counts
    // line is expected.
    QTest::newRow("without --replace")
        << QStringList { gold } << QStringList() << QByteArray("KALIDOR Gold,70,4,60\r\n")
        << "KALIDOR Gold,70,4,60\r\n" + newGold << QString();
}

// With --replace, a record of a name the database holds takes that name's first line; every
// other byte is what --append writes.
void TestKalidorConvert::replace()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, existing);
    QFETCH(QByteArray, expected);
    QFETCH(QString, counts);

    // The table gets a UTF-8 mark, so names beyond the code page arrive intact.
    QVERIFY(writeFile(
        expand(u"%in"_s), "\xEF\xBB\xBF" + header + rows.join(u"\r\n"_s).toUtf8() + "\r\n"));
    QVERIFY(writeFile(expand(u"%out"_s), existing));
    // --append and --verbose go with every row: --replace only works with --append, and --verbose
    // prints the counts line.
    const Run run = runConverter(options
        + QStringList { u"--append"_s, u"--verbose"_s, expand(u"%in"_s), expand(u"%out"_s) });
    QCOMPARE(run.status, 0);
    QCOMPARE(readFile(expand(u"%out"_s)), expected);
    QStringList lines = QString::fromLocal8Bit(run.standardError).split(u'\n');
    QCOMPARE(lines.takeLast(), QString());
    if (!counts.isEmpty())
        QCOMPARE(lines.takeLast(), u"kalidor-convert: records: "_s + counts);
    // Once the expected counts line is taken off, no other counts line may be left.
    QVERIFY(!lines.last().startsWith(u"kalidor-convert: records:"_s));
    // A name replaced is still warned of, with what it replaced.
    QCOMPARE(run.standardError.contains("already holds this name"),
        !counts.startsWith(u"0 replaced, 0 unchanged"_s));
}

// The database replaced in is the same file, saved as --append saves it; --replace alone is
// wrong usage.
void TestKalidorConvert::replaceKeepsTheFile()
{
    // textTable holds Gold and two other colours; the database holds an older Gold.
    QVERIFY(writeFile(expand(u"%in"_s), textTable));
    const QString output = expand(u"%out"_s);
    QVERIFY(writeFile(output, "KALIDOR Gold,70,4,60\r\n"));
    // A second link: the file can only be kept by writing it in place.
    const QString link = expand(u"%dir/link.csv"_s);
    // A second hard link to OUTPUT. A save that wrote a new file and renamed it into place would
    // leave the link on the old bytes.
    QCOMPARE(::link(qPrintable(output), qPrintable(link)), 0);
    struct stat before { };
    // The inode before the run, to compare with the one after it.
    QCOMPARE(::stat(qPrintable(output), &before), 0);

    const Run run
        = runConverter({ u"--append"_s, u"--replace"_s, u"--quiet"_s, expand(u"%in"_s), output });
    QCOMPARE(run.status, 0);
    struct stat after { };
    QCOMPARE(::stat(qPrintable(output), &after), 0);
    // The same inode: the database was written in place, not replaced by another file.
    QCOMPARE(after.st_ino, before.st_ino);
    const QByteArray expected
        = "KALIDOR Gold,78.00,4.25,60.10\r\n" + csvRecords.first(csvRecords.indexOf('\n') + 1);
    QCOMPARE(readFile(output), expected);
    // The link shows the same bytes, so the one file was changed.
    QCOMPARE(readFile(link), expected);

    // --replace without --append is a usage error, and the file is left as the first run wrote it.
    const Run alone = runConverter({ u"--replace"_s, expand(u"%in"_s), output });
    QCOMPARE(alone.status, 1);
    QCOMPARE(QString::fromLocal8Bit(alone.standardError),
        u"kalidor-convert: --replace is used with --append. See kalidor-convert --help.\n"_s);
    QCOMPARE(readFile(output), expected);
}

void TestKalidorConvert::report_data()
{
    QTest::addColumn<QStringList>("options");
    // The rows of a text table, or a whole CxF3 file as the one row.
    QTest::addColumn<QStringList>("rows");
    // What OUTPUT holds before the run.
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<int>("status");
    // Each record as "name|line|L,a,b|action|kind kind|source".
    QTest::addColumn<QStringList>("records");
    // records, added, replaced, unchanged, warnings
    QTest::addColumn<QList<int>>("totals");

    const QByteArray held = "KALIDOR Gold,70,4,60\r\nKALIDOR Blue,1,2,3\r\n";
    const QString gold = u"KALIDOR Gold\t78.00\t4.25\t60.10"_s;
    // The first name holds a comma. The second holds a character beyond the code page and an L* of
    // 200, so it raises two warnings, three in all.
    const QStringList warned { u"KALIDOR A,B\t1\t2\t3"_s, u"KALIDOR \u0100\t200\t2\t3"_s };
    // Kinds are joined by a space, and the source is empty since no row here asks for --d50.
    const QStringList warnedRecords { u"KALIDOR A,B|2|1,2,3|added|comma|"_s,
        u"KALIDOR \u0100|3|200,2,3|added|encoding range|"_s };
    // A failed run writes nothing, so no record is added.
    const QStringList refusedRecords { u"KALIDOR A,B|2|1,2,3|none|comma|"_s,
        u"KALIDOR \u0100|3|200,2,3|none|encoding range|"_s };
    const QStringList replace { u"--append"_s, u"--replace"_s };

    QTest::newRow("replaced and added")
        << replace << QStringList { gold, u"KALIDOR Blue\t1\t2\t3"_s, gold } << held << 0
        << QStringList { u"KALIDOR Gold|2|78.00,4.25,60.10|replaced|held|"_s,
               u"KALIDOR Blue|3|1,2,3|unchanged|held|"_s,
               u"KALIDOR Gold|4|78.00,4.25,60.10|added|duplicate held|"_s }
        << QList<int> { 3, 1, 1, 1, 4 };
    // Both warned records are added, with the three warnings counted in the totals.
    QTest::newRow("warned") << QStringList() << warned << held << 0 << warnedRecords
                            << QList<int> { 2, 2, 0, 0, 3 };
    // The warnings stop the run: nothing is added, though the warnings are still counted.
    QTest::newRow("strict") << QStringList { u"--strict"_s } << warned << held << 6
                            << refusedRecords << QList<int> { 2, 0, 0, 0, 3 };
    // What --replace asks for is no failure.
    QTest::newRow("strict, replaced")
        << replace + QStringList { u"--strict"_s } << QStringList { gold } << held << 0
        << QStringList { u"KALIDOR Gold|2|78.00,4.25,60.10|replaced|held|"_s }
        << QList<int> { 1, 0, 1, 0, 1 };
    // One other warning is enough: the held name now counts among the 4 warnings, and every action
    // is "none".
    QTest::newRow("strict, replaced and warned")
        << replace + QStringList { u"--strict"_s } << QStringList { gold } + warned << held << 6
        << QStringList { u"KALIDOR Gold|2|78.00,4.25,60.10|none|held|"_s,
               u"KALIDOR A,B|3|1,2,3|none|comma|"_s,
               u"KALIDOR \u0100|4|200,2,3|none|encoding range|"_s }
        << QList<int> { 3, 0, 0, 0, 4 };
    // The length of 20 keeps a NUL after the 19-byte record. The database cannot be read, so no
    // held-name check is made and the record has no warning kind.
    QTest::newRow("database it cannot append to")
        << QStringList { u"--append"_s } << QStringList { gold }
        << QByteArray("KALIDOR Old,1,2,3\r\n\0", 20) << 5
        << QStringList { u"KALIDOR Gold|2|78.00,4.25,60.10|none||"_s }
        << QList<int> { 1, 0, 0, 0, 0 };
    // With no rows, report() writes a line that is no table; the run fails with 3, yet a report
    // with zero totals is still written.
    QTest::newRow("not a table") << QStringList() << QStringList() << held << 3 << QStringList()
                                 << QList<int> { 0, 0, 0, 0, 0 };
    // The values are L*, a* and b*, whatever follows them.
    QTest::newRow("fifth field") << QStringList() << QStringList { u"KALIDOR Five\t1\t2\t3\t4"_s }
                                 << held << 0 << QStringList { u"KALIDOR Five|2|1,2,3|added||"_s }
                                 << QList<int> { 1, 1, 0, 0, 0 };

    // Lab values for D50 far from those of the object's spectrum, a grey of 50 % reflectance.
    const QString spectrum = u"<cc:ReflectanceSpectrum StartWL=\"380\">"_s
        + QStringList(31, u"0.5"_s).join(u' ') + u"</cc:ReflectanceSpectrum>"_s;
    const QString mismatched = QString::fromUtf8(
        cxfFile("  <cc:Object ObjectType=\"Colour\" Name=\"KALIDOR Grey\">\n"
                "    <cc:ColorValues><cc:ColorCIELab><cc:L>20</cc:L><cc:A>40</cc:A><cc:B>40</cc:B>"
                "</cc:ColorCIELab>"
            + spectrum.toUtf8() + "</cc:ColorValues>\n  </cc:Object>\n"));
    // With --d50 the given Lab values are kept as the source, and the mismatch with the spectrum
    // is warned of.
    QTest::newRow("spectrum, --d50")
        << QStringList { u"--d50"_s } << QStringList { mismatched } << held << 0
        << QStringList { u"KALIDOR Grey|5|20,40,40|added|spectrum|as given"_s }
        << QList<int> { 1, 1, 0, 0, 1 };
    // Without --d50 the spectrum is not looked at, so there is no warning and no source.
    QTest::newRow("spectrum, as given")
        << QStringList() << QStringList { mismatched } << held << 0
        << QStringList { u"KALIDOR Grey|5|20,40,40|added||"_s } << QList<int> { 1, 1, 0, 0, 0 };
}

// --report writes what became of each record, whether the run succeeds or not.
void TestKalidorConvert::report()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, rows);
    QFETCH(QByteArray, existing);
    QFETCH(int, status);
    QFETCH(QStringList, records);
    QFETCH(QList<int>, totals);

    // Used when a row gives no table rows.
    QByteArray input = "no table\r\n";
    // A single row starting with the XML declaration is a whole CxF3 file and is written as it
    // stands.
    if (rows.size() == 1 && rows.first().startsWith(u"<?xml"_s))
        input = rows.first().toUtf8();
    else if (!rows.isEmpty())
        input = "\xEF\xBB\xBF" + header + rows.join(u"\r\n"_s).toUtf8() + "\r\n";
    QVERIFY(writeFile(expand(u"%in"_s), input));
    QVERIFY(writeFile(expand(u"%out"_s), existing));
    const QString reportPath = expand(u"%dir/report.json"_s);
    // An older report, which each run must replace completely.
    QVERIFY(writeFile(reportPath, "an older report"));
    const Run run = runConverter(
        options + QStringList { u"--report"_s, reportPath, expand(u"%in"_s), expand(u"%out"_s) });
    QCOMPARE(run.status, status);

    // The report must parse even when the run failed.
    QJsonParseError error {};
    const QJsonObject report = QJsonDocument::fromJson(readFile(reportPath), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QStringList described;
    for (const QJsonValue &value : report.value(u"records"_s).toArray()) {
        const QJsonObject record = value.toObject();
        QStringList kinds;
        for (const QJsonValue &warning : record.value(u"warnings"_s).toArray()) {
            kinds << warning[u"kind"_s].toString();
            // Each warning carries a text besides its kind.
            QVERIFY(!warning[u"text"_s].toString().isEmpty());
        }
        QStringList values;
        for (const QJsonValue &value : record.value(u"values"_s).toArray())
            values << value.toString();
        // Each record is flattened into the same "name|line|values|action|kinds|source" form that
        // the rows spell out.
        described << u"%1|%2|%3|%4|%5|%6"_s.arg(record.value(u"name"_s).toString())
                         .arg(record.value(u"line"_s).toInteger())
                         .arg(values.join(u','), record.value(u"action"_s).toString(),
                             kinds.join(u' '), record.value(u"source"_s).toString());
        // A source is told only when D50 values were asked for.
        QCOMPARE(record.contains(u"source"_s), options.contains(u"--d50"_s));
    }
    QCOMPARE(described, records);
    const QJsonObject counted = report.value(u"totals"_s).toObject();
    QList<int> reported;
    for (const QString &total :
        { u"records"_s, u"added"_s, u"replaced"_s, u"unchanged"_s, u"warnings"_s })
        reported << counted.value(total).toInt(-1);
    QCOMPARE(reported, totals);
    // The report repeats the exit status of the run.
    QCOMPARE(report.value(u"status"_s).toInt(-1), status);
    // Only a failed run's report carries an error.
    if (status == 0) {
        QVERIFY(!report.contains(u"error"_s));
    } else {
        // The message of the failure, as standard error ends with it.
        const QString error = report.value(u"error"_s).toString();
        QVERIFY(!error.isEmpty());
        // The report's error must be the last line of standard error.
        QVERIFY2(
            QString::fromLocal8Bit(run.standardError).endsWith(error + u'\n'), qPrintable(error));
        // A failed run leaves OUTPUT byte for byte.
        QCOMPARE(readFile(expand(u"%out"_s)), existing);
    }
    // Replaced whole: nothing else is left beside it.
    QCOMPARE(QDir(expand(u"%dir"_s)).entryList(QDir::Files),
        (QStringList { u"in.txt"_s, u"out.csv"_s, u"report.json"_s }));
}

// The report never takes the database's place, by whatever path it is named.
void TestKalidorConvert::reportNeverNamesTheOutput()
{
    // Each spelling of OUTPUT is refused before the input is read.
    QVERIFY(writeFile(expand(u"%in"_s), textTable));
    const QByteArray existing = "KALIDOR Gold,70,4,60\r\n";
    QVERIFY(writeFile(expand(u"%out"_s), existing));
    // A symbolic link to OUTPUT, named like a report.
    QVERIFY(QFile::link(expand(u"%out"_s), expand(u"%dir/link.json"_s)));
    // Two paths to OUTPUT: the link, and a spelling with "./" that only differs as text.
    for (const QString &named : { expand(u"%dir/link.json"_s), expand(u"%dir/./out.csv"_s) }) {
        const Run run = runConverter(
            { u"--append"_s, u"--report"_s, named, expand(u"%in"_s), expand(u"%out"_s) });
        // Caught as a usage error, with 1, and OUTPUT is not touched.
        QCOMPARE(run.status, 1);
        QCOMPARE(QString::fromLocal8Bit(run.standardError),
            u"kalidor-convert: --report names OUTPUT, which it would overwrite. See "
            "kalidor-convert --help.\n"_s);
        QCOMPARE(readFile(expand(u"%out"_s)), existing);
    }
}

// A report written again keeps the permissions given to the one it replaces.
void TestKalidorConvert::reportKeepsItsMode()
{
    QVERIFY(writeFile(expand(u"%in"_s), textTable));
    const QString report = expand(u"%dir/run.json"_s);
    QVERIFY(writeFile(report, "{}"));
    // 0600 on the older report, so a new report written with other permissions would show.
    QVERIFY(QFile::setPermissions(report, QFile::ReadOwner | QFile::WriteOwner));
    const Run run = runConverter({ u"--report"_s, report, expand(u"%in"_s), expand(u"%out"_s) });
    QCOMPARE(run.status, 0);
    // The compact JSON holds the run's status, so the file was written again and not just left.
    QVERIFY(readFile(report).contains("\"status\":0"));
    // Owner, group and others; Qt's "user" bits are this process's own.
    QCOMPARE(QFile::permissions(report) & QFile::Permissions(0x7077),
        QFile::ReadOwner | QFile::WriteOwner);
}

// Each row makes a path to the report that reaches INPUT or OUTPUT another way.
void TestKalidorConvert::reportNamesNeitherInputNorOutput_data()
{
    // How the report's path is made, in the test's folder: "%link NAME TARGET" makes a
    // symbolic link, "%hard NAME TARGET" a hard link, "%folder NAME" a folder; then the path.
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("outputExists");
    // Which of the two the message must name.
    QTest::addColumn<QString>("named"); // INPUT or OUTPUT

    // INPUT named directly, as the report.
    QTest::newRow("INPUT") << QStringList() << u"%in"_s << true << u"INPUT"_s;
    // ".." goes back up from the subfolder to INPUT.
    QTest::newRow("INPUT through ..")
        << QStringList { u"%folder sub"_s } << u"%dir/sub/../in.txt"_s << true << u"INPUT"_s;
    // A symbolic link in the same folder pointing at INPUT.
    QTest::newRow("link to INPUT") << QStringList { u"%link report.json in.txt"_s }
                                   << u"%dir/report.json"_s << true << u"INPUT"_s;
    // A chain of two links, so a single resolution step is not enough.
    QTest::newRow("link to a link to INPUT")
        << QStringList { u"%link first in.txt"_s, u"%link report.json first"_s }
        << u"%dir/report.json"_s << true << u"INPUT"_s;
    // A hard link is another name for the same file, so comparing resolved paths would not find
    // it; only the file's identity does.
    QTest::newRow("hard link to INPUT") << QStringList { u"%hard report.json in.txt"_s }
                                        << u"%dir/report.json"_s << true << u"INPUT"_s;
    // The link "sub/up" points at "..", which is resolved from sub, so "sub/up/in.txt" is INPUT.
    QTest::newRow("folder link to INPUT") << QStringList { u"%folder sub"_s, u"%link sub/up .."_s }
                                          << u"%dir/sub/up/in.txt"_s << true << u"INPUT"_s;
    // The new database would be made where the link points.
    QTest::newRow("dangling link to a new OUTPUT") << QStringList { u"%link report.json out.csv"_s }
                                                   << u"%dir/report.json"_s << false << u"OUTPUT"_s;
    // A hard link to an existing OUTPUT.
    QTest::newRow("hard link to OUTPUT") << QStringList { u"%hard report.json out.csv"_s }
                                         << u"%dir/report.json"_s << true << u"OUTPUT"_s;
}

// A report is never written over the colour table or the database, by whatever path.
void TestKalidorConvert::reportNamesNeitherInputNorOutput()
{
    QFETCH(QStringList, made);
    QFETCH(QString, report);
    QFETCH(bool, outputExists);
    QFETCH(QString, named);

    QVERIFY(writeFile(expand(u"%in"_s), textTable));
    const QByteArray existing = "KALIDOR Old,1,2,3\r\n";
    if (outputExists)
        QVERIFY(writeFile(expand(u"%out"_s), existing));
    const QDir dir(m_dir->path());
    // Each step is split on spaces: the kind, the name in the test folder and, for links, the
    // target.
    for (const QString &step : made) {
        const QStringList parts = step.split(u' ');
        const QByteArray name = QFile::encodeName(dir.filePath(parts.at(1)));
        // A symbolic link keeps its target as written, relative to the link's folder; a hard link
        // needs the target's real path.
        if (parts.at(0) == u"%folder")
            QVERIFY(dir.mkdir(parts.at(1)));
        else if (parts.at(0) == u"%link")
            QCOMPARE(symlink(QFile::encodeName(parts.at(2)).constData(), name.constData()), 0);
        else
            QCOMPARE(
                link(QFile::encodeName(dir.filePath(parts.at(2))).constData(), name.constData()),
                0);
    }
    // The folder's listing before the run, to check afterwards that nothing was made or removed.
    const QStringList before
        = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

    const Run run
        = runConverter({ u"--report"_s, expand(report), expand(u"%in"_s), expand(u"%out"_s) });
    // Every row is refused as a usage error, before anything is read or written.
    QCOMPARE(run.status, 1);
    QCOMPARE(QString::fromLocal8Bit(run.standardError),
        u"kalidor-convert: --report names %1, which it would overwrite. See kalidor-convert "
        "--help.\n"_s.arg(named));
    QCOMPARE(readFile(expand(u"%in"_s)), textTable);
    // A dangling link's target must still be missing: the converter made no new OUTPUT there.
    QCOMPARE(QFileInfo::exists(expand(u"%out"_s)), outputExists);
    if (outputExists)
        QCOMPARE(readFile(expand(u"%out"_s)), existing);
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
}

void TestKalidorConvert::reportOntoNoRegularFile_data()
{
    // Each kind is made at the report's path by reportOntoNoRegularFile.
    QTest::addColumn<mode_t>("kind"); // S_IFIFO or S_IFCHR
    QTest::newRow("named pipe") << mode_t(S_IFIFO);
    QTest::newRow("full device") << mode_t(S_IFCHR);
}

// A report replaces a regular file or makes a new one, never a device or a named pipe; that
// is told before anything is read or written.
void TestKalidorConvert::reportOntoNoRegularFile()
{
    QFETCH(mode_t, kind);

    QVERIFY(writeFile(expand(u"%in"_s), textTable));
    const QString reportPath = expand(u"%dir/report.json"_s);
    // A named pipe can be made in the test folder directly. When the full device cannot be made,
    // makeFullDevice returns a reason and the row is skipped.
    if (kind == S_IFIFO)
        QCOMPARE(mkfifo(QFile::encodeName(reportPath).constData(), 0600), 0);
    else if (const QString notMade = makeFullDevice(reportPath); !notMade.isEmpty())
        QSKIP(qPrintable(notMade));
    // lstat looks at the path itself, so the check cannot be fooled by a link.
    struct stat before { };
    QCOMPARE(lstat(QFile::encodeName(reportPath).constData(), &before), 0);

    const Run run
        = runConverter({ u"--report"_s, reportPath, expand(u"%in"_s), expand(u"%out"_s) });
    // Refused as a usage error, before the input is read; opening a pipe to write could wait for
    // ever for a reader.
    QCOMPARE(run.status, 1);
    QCOMPARE(QString::fromLocal8Bit(run.standardError),
        expand(u"kalidor-convert: --report names %dir/report.json, which is no regular file; a "
               "report replaces only a regular file or makes a new one. See kalidor-convert "
               "--help.\n"_s));
    struct stat after { };
    QCOMPARE(lstat(QFile::encodeName(reportPath).constData(), &after), 0);
    // The path is still the same kind of file with the same inode, so nothing replaced it.
    QCOMPARE(after.st_mode & S_IFMT, kind);
    QCOMPARE(after.st_ino, before.st_ino);
    // No out.csv was made, since the run stopped before OUTPUT.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
        (QStringList { u"in.txt"_s, u"report.json"_s }));
}

void TestKalidorConvert::reportOnAFullDisk_data()
{
    // The largest file the converter may write; its records take 60 bytes, their report more.
    QTest::addColumn<int>("fileSize");
    // A limit of 200 bytes, which the records fit in and the report does not.
    QTest::newRow("report stops short") << 200;
    // A limit of 20 bytes, under which even the records' spool cannot be written.
    QTest::newRow("records' spool stops short") << 20;
}

// A disk that fills up while the report is written fails the run before the database is
// touched: no report is taken for whole, and nothing is left beside it.
void TestKalidorConvert::reportOnAFullDisk()
{
    QFETCH(int, fileSize);

    QVERIFY(writeFile(expand(u"%in"_s), textTable));
    const QByteArray existing = "KALIDOR Old,1,2,3\r\n";
    QVERIFY(writeFile(expand(u"%out"_s), existing));
    const QString reportPath = expand(u"%dir/report.json"_s);
    // An older report, which must be left whole when the new one cannot be finished.
    QVERIFY(writeFile(reportPath, "an older report"));

    // The file-size limit binds every file the converter writes, so it runs out of room as on a
    // full disk.
    const Run run = runConverter({ u"--report"_s, reportPath, expand(u"%in"_s), expand(u"%out"_s) },
        QString(), RLIM_INFINITY, rlim_t(fileSize));
    // Both rows fail with 5, and the message names the report in each of them.
    QCOMPARE(run.status, 5);
    const QString message = QString::fromLocal8Bit(run.standardError);
    QVERIFY2(message.startsWith(expand(u"kalidor-convert: %dir/report.json: cannot be written: "
                                       "File too large, so nothing was written"_s)),
        qPrintable(message));
    QCOMPARE(readFile(expand(u"%out"_s)), existing);
    // The older report stays as it was: a partly written new one never takes its place.
    QCOMPARE(readFile(reportPath), QByteArray("an older report"));
    // Hidden files are listed too, so a partly written temporary file would be seen.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { u"in.txt"_s, u"out.csv"_s, u"report.json"_s }));
}

// The report is UTF-8 JSON as RFC 8259 has it for any name: a lone surrogate, which a UTF-16
// table can hold and UTF-8 cannot, is U+FFFD there as on standard error.
void TestKalidorConvert::reportIsUtf8()
{
    // A UTF-16 table whose name holds a lone high surrogate, a control character, a double quote
    // and a backslash.
    QVERIFY(writeFile(expand(u"%in"_s),
        utf16LE(QString::fromLatin1(header) + u"KALIDOR "_s + QChar(0xD800)
            + u"\x01\"\\\t50\t0\t0\r\n"_s)));
    const QString reportPath = expand(u"%dir/report.json"_s);
    const Run run
        = runConverter({ u"--report"_s, reportPath, expand(u"%in"_s), expand(u"%out"_s) });
    QCOMPARE(run.status, 0);
    // Standard error shows the replacement character in place of the surrogate.
    QVERIFY2(run.standardError.contains("KALIDOR \xEF\xBF\xBD"), run.standardError.constData());

    const QByteArray bytes = readFile(reportPath);
    // The whole report is valid UTF-8, so the surrogate was not passed through as raw bytes.
    QVERIFY(QByteArrayView(bytes).isValidUtf8());
    QVERIFY2(!bytes.contains("\\ud800"), bytes.constData());
    QJsonParseError error {};
    const QJsonObject report = QJsonDocument::fromJson(bytes, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The quote, the backslash and the control character survive JSON escaping, and the surrogate
    // comes back as U+FFFD.
    const QJsonObject record = report.value(u"records"_s)[0].toObject();
    QCOMPARE(record.value(u"name"_s).toString(), u"KALIDOR \uFFFD\x01\"\\"_s);
    // The warning's text follows the same rule as the name.
    const QString warning = record.value(u"warnings"_s)[0][u"text"_s].toString();
    QVERIFY2(
        warning.contains(u"\uFFFD"_s) && !warning.contains(QChar(0xD800)), qPrintable(warning));
}

// Records are written to the report as they are made, not held: a report of 100,000 records
// fits in the memory that the run without one needs, and a little more.
void TestKalidorConvert::reportCostsNoMoreMemory()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers map far more address space than any limit this test could set, so the test
    // cannot run under them.
    QSKIP("the sanitizer maps more address space than any limit that lets it start");
#endif
    // A library of 100,000 colours, large enough that holding every record in memory would show in
    // the limit.
    const QString library
        = SyntheticLibrary::cached(m_libraries.path(), SyntheticLibrary::Form::Cxf3, 100000);
    // --all-colours makes a record of every colour, so the report must hold 100,000 entries.
    const QStringList arguments { u"--all-colours"_s, library, expand(u"%out"_s) };
    // glibc gives a thread that meets another in malloc an arena of its own, 64 MB of address
    // space, so how many a run maps depends on how its threads happen to meet; one arena for
    // every run measures the converter's own memory.
    qputenv("MALLOC_ARENA_MAX", "1");
    // Clears the variable again when the test ends, since the children of later tests inherit the
    // test process's environment.
    const auto restore = qScopeGuard([] { qunsetenv("MALLOC_ARENA_MAX"); });
    constexpr rlim_t megabyte = 1 << 20;
    // The least address space, to 8 MB, in which the run without a report succeeds.
    rlim_t fails = 16 * megabyte;
    // 4 GB is checked first to work, so the search has a known good upper end.
    rlim_t succeeds = 4096 * megabyte;
    QCOMPARE(runConverter(arguments, QString(), succeeds).status, 0);
    // A bisection between a limit that fails and one that works, stopped once they are 8 MB apart.
    // The gap starts at 4080 MB, so it takes about nine runs; the first one tries (16 + 4096) / 2
    // = 2056 MB.
    while (succeeds - fails > 8 * megabyte) {
        // Whichever end the run's result matches is moved to the middle.
        const rlim_t middle = (fails + succeeds) / 2;
        (runConverter(arguments, QString(), middle).status == 0 ? succeeds : fails) = middle;
    }
    // Room for the spool's and the writer's buffers, and for runs that differ.
    const rlim_t allowed = succeeds + 48 * megabyte;
    // The same run with a report, under the lowest limit found plus the margin.
    const Run run
        = runConverter(QStringList { u"--report"_s, expand(u"%dir/report.json"_s) } + arguments,
            QString(), allowed);
    QVERIFY2(run.status == 0, run.standardError.constData());
    // Prints both limits, so a test log shows how much room the report took.
    qInfo("without a report: %llu MB of address space, with one: within %llu MB",
        static_cast<unsigned long long>(succeeds / megabyte),
        static_cast<unsigned long long>(allowed / megabyte));
    // The report holds every record, so the run did not drop records to stay within the limit.
    QCOMPARE(QJsonDocument::fromJson(readFile(expand(u"%dir/report.json"_s)))
                 .object()
                 .value(u"totals"_s)[u"records"_s]
                 .toInt(),
        100000);
}

void TestKalidorConvert::heldNames_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected");

    // Builds the held-name warning for a line of the input, the database line it matches, the
    // values quoted from that line and the ΔE2000 to the new values.
    const auto held = [](int line, const QString &name, int databaseLine, const QString &values,
                          const QString &difference) {
        return u"%in: line %1: \"%2\": the database already holds this name on line %3 (%4), so "
               "the RIP matches only one of them; \u0394E2000 to the new values %5"_s.arg(line)
                   .arg(name)
                   .arg(databaseLine)
                   .arg(values, difference);
    };
    // Only L* differs, by 2.15 at a mean L* of 61.075: ΔE2000 = 2.15 / SL = 1.8630.
    const QString cafe = u"KALIDOR Caf\u00E9"_s;
    // Values quoted as the database line spells them.
    const QString cafeValues = u"60,-3.5,12.75"_s;
    const QStringList fromCxf3 { held(5, cafe, 3, cafeValues, u"1.86"_s),
        held(13, u"KALIDOR Gold"_s, 2, u"78,4.25,60.1"_s, u"0.00"_s) };
    // The warnings appear only with --append, since only then is the database read.
    QTest::newRow("CxF3, appended") << cxfLibrary << QStringList { u"--append"_s } << 0 << fromCxf3;
    // Under --strict both held-name warnings count, and the run fails with 6.
    QTest::newRow("CxF3, strict") << cxfLibrary << QStringList { u"--append"_s, u"--strict"_s } << 6
                                  << fromCxf3
            + QStringList { u"kalidor-convert: %in: 2 warnings with --strict, so nothing was "
                            "written"_s };
    // Without --append the database is replaced, not read, so there is nothing to warn of.
    QTest::newRow("CxF3, not appended") << cxfLibrary << QStringList() << 0 << QStringList();
    QTest::newRow("text table") << textTable << QStringList { u"--append"_s } << 0
                                << QStringList { held(2, cafe, 3, cafeValues, u"1.86"_s),
                                       held(
                                           4, u"KALIDOR Gold"_s, 2, u"78,4.25,60.1"_s, u"0.00"_s) };
}

// The converter warns of a name that the database it appends to holds already, as of any
// other warning.
void TestKalidorConvert::heldNames()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, expected);

    QVERIFY(writeFile(expand(u"%in"_s), input));
    // The database holds a lower-case name, Gold with the same values, and a legacy line with
    // older values.
    const QByteArray existing = "KALIDOR gold,1,2,3\r\nKALIDOR Gold,78,4.25,60.1\r\n"
                                "SPOTCOLOR_NAME:KALIDOR Caf\xE9; D50_LAB:60,-3.5,12.75\r\n";
    QVERIFY(writeFile(expand(u"%out"_s), existing));

    const Run run = runConverter(options + QStringList { expand(u"%in"_s), expand(u"%out"_s) });
    QCOMPARE(run.status, status);
    QStringList lines = QString::fromLocal8Bit(run.standardError).split(u'\n');
    QCOMPARE(lines.takeLast(), QString());
    for (QString &line : expected)
        line = expand(line);
    QCOMPARE(lines, expected);
    // A strict failure leaves the database as it was.
    if (status == 6)
        QCOMPARE(readFile(expand(u"%out"_s)), existing);
}

// The output is held open from before the library is read until the records are written: a
// database renamed over it meanwhile, in another encoding, is refused and left as it came.
void TestKalidorConvert::outputReplacedDuringConversion()
{
    // A large library, so the converter is still reading when it is stopped.
    const QString library
        = SyntheticLibrary::cached(m_libraries.path(), SyntheticLibrary::Form::Cxf3, 100000);
    const QString output = expand(u"%out"_s);
    QVERIFY(writeFile(output, "KALIDOR Old,1,2,3\r\n"));
    const QString other = expand(u"%dir/other.csv"_s);
    // A database in UTF-16, another encoding from OUTPUT's, which is renamed over OUTPUT in the
    // middle of the run.
    const QByteArray otherBytes = utf16LE(u"KALIDOR Other,4,5,6\r\n"_s);
    QVERIFY(writeFile(other, otherBytes));

    QProcess process;
    // Started directly and not through runConverter, since the test must act while the converter
    // runs.
    process.start(QStringLiteral(KALIDOR_CONVERT), { u"--append"_s, library, output });
    QVERIFY(process.waitForStarted());
    // The process id locates the converter's descriptors under /proc.
    const qint64 pid = process.processId();
    // Reading a library this large takes far longer than a look at the descriptors.
    const QString input = QFileInfo(library).canonicalFilePath();
    // Polls until the library is open. If the process finishes first, the loop fails instead of
    // waiting for ever.
    while (!openFiles(pid).contains(input))
        QVERIFY2(!process.waitForFinished(0), "the library was never seen open");
    // SIGSTOP freezes the converter, so the rename happens at a known point between reading and
    // writing.
    QCOMPARE(kill(pid, SIGSTOP), 0);
    const QStringList held = openFiles(pid);
    QVERIFY2(held.contains(input), qPrintable(held.join(u' ')));
    // OUTPUT is already open while the library is being read.
    QVERIFY2(held.contains(QFileInfo(output).canonicalFilePath()), qPrintable(held.join(u' ')));
    // After the rename OUTPUT's path names the other file, while the converter still holds the one
    // it opened.
    QCOMPARE(
        std::rename(QFile::encodeName(other).constData(), QFile::encodeName(output).constData()),
        0);
    // Lets the converter carry on to its save.
    QCOMPARE(kill(pid, SIGCONT), 0);
    QVERIFY(process.waitForFinished(120000));

    // The change is found, and the run fails with 5 without writing.
    QCOMPARE(process.exitCode(), 5);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
        expand(u"kalidor-convert: %out: could not be appended to, so it was left as it was: "
               "another program changed it after it was read\n"_s));
    // The file renamed in is left byte for byte.
    QCOMPARE(readFile(output), otherBytes);
    // No temporary or backup file is left beside it; in.txt was never made, since the library
    // lives elsewhere.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"out.csv"_s });
}

// A save killed while it wrote the database in place left part of its new bytes in it, its
// journal (the whole new bytes) and the copy of the old bytes: the next run writes the journal
// into the database again before it reads it, says what it found and did, and removes both.
void TestKalidorConvert::stoppedSaveIsMendedByTheNextRun()
{
    QVERIFY(writeFile(expand(u"%in"_s), textTable));
    const QString output = expand(u"%out"_s);
    // The database as the stopped save left it, with part of the new bytes.
    QVERIFY(writeFile(output, "KALIDOR New,1,2,3\r\n"));
    // The journal: the whole content the save meant to write.
    QVERIFY(writeFile(output + u".writing-in-place-a1b2c3"_s, "KALIDOR New,4,5,6\r\n"));
    // The copy of the old bytes made before the save.
    QVERIFY(writeFile(output + u".copy-before-save-d4e5f6"_s, "KALIDOR Old,1,2,3\r\n"));

    // --quiet silences warnings about the records, so standard error holds only the two repair
    // messages.
    const Run run = runConverter({ u"--append"_s, u"--quiet"_s, expand(u"%in"_s), output });
    QCOMPARE(run.status, 0);
    // The journal is written back first, then the leftover copy is removed, each with one line.
    QCOMPARE(QString::fromUtf8(run.standardError),
        expand(u"kalidor-convert: %out: an earlier save was stopped while it wrote the file; the "
               "content it had kept for it in %out.writing-in-place-a1b2c3 was written to it "
               "again\n"
               "kalidor-convert: %out: %out.copy-before-save-d4e5f6, left by an earlier save that "
               "was stopped, was removed\n"_s));
    // The journal's content comes first, then the appended records.
    QCOMPARE(readFile(output), "KALIDOR New,4,5,6\r\n" + csvRecords);
    // Both leftover files are gone.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { u"in.txt"_s, u"out.csv"_s }));
}

// Another run holds the database for its save: this one says that it waits, and appends once
// the other has finished.
void TestKalidorConvert::waitsForAnotherRun()
{
    QVERIFY(writeFile(expand(u"%in"_s), textTable));
    const QString output = expand(u"%out"_s);
    QVERIFY(writeFile(output, "KALIDOR Old,1,2,3\r\n"));
    // A save held open in the test process on OUTPUT, standing for another run.
    auto otherRun = std::make_unique<DatabaseSave>(output, true);

    QProcess process;
    // waitForReadyRead then wakes on standard error, where the waiting message comes.
    process.setReadChannel(QProcess::StandardError);
    process.start(QStringLiteral(KALIDOR_CONVERT), { u"--append"_s, expand(u"%in"_s), output });
    QVERIFY(process.waitForStarted());
    QByteArray told;
    // Collects standard error until a full line arrives or 20 seconds pass without output.
    while (!told.contains('\n') && process.waitForReadyRead(20000))
        told += process.readAllStandardError();
    // The message must come while the other save still holds the database.
    QCOMPARE(QString::fromUtf8(told),
        expand(
            u"kalidor-convert: %out: another run is saving to it; waiting for it to finish\n"_s));
    // The other save writes its line, and destroying it releases the database.
    otherRun->commit(QStringList { u"KALIDOR Other,4,5,6"_s });
    otherRun.reset();
    QVERIFY(process.waitForFinished(20000));

    QCOMPARE(process.exitCode(), 0);
    // The converter read the database after the other save: the other save's line sits between the
    // old line and the new records.
    QCOMPARE(readFile(output), "KALIDOR Old,1,2,3\r\nKALIDOR Other,4,5,6\r\n" + csvRecords);
}

// A database that cannot be written is still checked in its own encoding: the run fails for
// the file, not for a warning that the file's encoding would not give.
void TestKalidorConvert::readOnlyDatabaseFailsAsUnwritable()
{
    // The name holds a character beyond the code page.
    QVERIFY(
        writeFile(expand(u"%in"_s), "\xEF\xBB\xBF" + header + "KALIDOR \xC4\x80\t50\t0\t0\r\n"));
    // A UTF-16 database, which can hold that character, so no encoding warning is due.
    const QByteArray existing = utf16LE(u"KALIDOR Old,1,2,3\r\n"_s);
    QVERIFY(writeFile(expand(u"%out"_s), existing));
    // Read-only for everyone, so the save cannot open it for writing.
    QVERIFY(QFile::setPermissions(expand(u"%out"_s), QFile::ReadOwner | QFile::ReadGroup));

    const Run run
        = runConverter({ u"--append"_s, u"--strict"_s, expand(u"%in"_s), expand(u"%out"_s) });
    // Under --strict a warning would give 6; the run must fail with 5 for the file instead.
    QCOMPARE(run.status, 5);
    // The warning for the code page would only come from checking the name against the wrong
    // encoding.
    QVERIFY2(!run.standardError.contains("Windows-1252"), run.standardError.constData());
    // The file keeps its bytes.
    QCOMPARE(readFile(expand(u"%out"_s)), existing);
}

void TestKalidorConvert::standardOutputThatCannotBeWritten()
{
    QVERIFY(writeFile(expand(u"%in"_s), textTable));
    // A full device takes no bytes, so every write to it fails with "no space left".
    const QString device = expand(u"%dir/full"_s);
    if (const QString notMade = makeFullDevice(device); !notMade.isEmpty())
        QSKIP(qPrintable(notMade));
    // The device replaces standard output, and OUTPUT is "-", so the records go to it.
    const Run run = runConverter({ expand(u"%in"_s), u"-"_s }, device);
    // The failed write exits with 5 and says so on standard error.
    QCOMPARE(run.status, 5);
    QCOMPARE(QString::fromUtf8(run.standardError),
        u"kalidor-convert: standard output could not be written: No space left on device\n"_s);
}

// Running out of memory is a failure like any other, not an abort. Of 100 MB of address
// space the converter takes some 60 MB to start; the records and checked names of 3,000
// names of 5 KB (a 15 MB file) take more than the rest, half as many would fit.
void TestKalidorConvert::memoryRunsOut()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the sanitizer maps more address space than any limit that lets it start");
#endif
    // Names are spooled, not held, however many there are; a name of its own is held whole.
    const QByteArray objects = cxfObject(
        "KALIDOR " + QByteArray(40 << 20, 'x'), "<cc:L>50</cc:L><cc:A>1</cc:A><cc:B>2</cc:B>");
    // One colour whose name alone is 40 MB.
    QVERIFY(writeFile(expand(u"%in"_s), cxfFile(objects)));
    const QByteArray earlier = "KALIDOR Old,1,2,3\r\n";
    QVERIFY(writeFile(expand(u"%out"_s), earlier));

    // 100 MB of address space, too little to hold the name along with what the converter needs to
    // start.
    const Run run = runConverter({ expand(u"%in"_s), expand(u"%out"_s) }, QString(), 100 << 20);
    // Running out of memory is a failure of the input, with 2, and not a crash, which would make
    // the status -1.
    QCOMPARE(run.status, 2);
    QCOMPARE(QString::fromUtf8(run.standardError),
        expand(u"kalidor-convert: %in: memory ran out while converting it, so nothing was "
               "written; close other programs or raise the memory limit (ulimit -v) and run "
               "again\n"_s));
    // OUTPUT keeps its earlier record.
    QCOMPARE(readFile(expand(u"%out"_s)), earlier);
    // Nothing is left beside it after the failure.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { u"in.txt"_s, u"out.csv"_s }));
}

void TestKalidorConvert::outputIsNotRegularFile_data()
{
    QTest::addColumn<mode_t>("kind"); // S_IFIFO or S_IFCHR
    QTest::addColumn<QStringList>("options");

    // Each kind is tried both when replacing and when appending, four rows in all.
    for (const mode_t kind : { S_IFIFO, S_IFCHR }) {
        const char *name = kind == S_IFIFO ? "named pipe" : "full device";
        QTest::addRow("%s, replace", name) << kind << QStringList();
        QTest::addRow("%s, append", name) << kind << QStringList { u"--append"_s };
    }
}

// Opening a named pipe to read or write it would wait for the other end for ever; a device
// must not be replaced by a regular file.
void TestKalidorConvert::outputIsNotRegularFile()
{
    QFETCH(mode_t, kind);
    QFETCH(QStringList, options);

    QVERIFY(writeFile(expand(u"%in"_s), textTable));
    const QString outputPath = expand(u"%out"_s);
    // A named pipe with no reader; the converter must not open it and wait.
    if (kind == S_IFIFO)
        QCOMPARE(mkfifo(QFile::encodeName(outputPath).constData(), 0600), 0);
    else if (const QString notMade = makeFullDevice(outputPath); !notMade.isEmpty())
        QSKIP(qPrintable(notMade));
    // The node before the run, to check that it is the same one afterwards.
    struct stat before { };
    QCOMPARE(lstat(QFile::encodeName(outputPath).constData(), &before), 0);

    const Run run = runConverter(options + QStringList { expand(u"%in"_s), outputPath });
    // Both kinds fail with 5, without waiting and without writing.
    QCOMPARE(run.status, 5);
    QCOMPARE(QString::fromUtf8(run.standardError),
        expand(u"kalidor-convert: %out: could not be written: it is not a regular file\n"_s));
    QVERIFY(run.standardOutput.isEmpty());
    struct stat output { };
    QCOMPARE(lstat(QFile::encodeName(outputPath).constData(), &output), 0);
    // The path is still the same kind of node with the same inode: no regular file replaced it.
    QCOMPARE(output.st_mode & S_IFMT, kind);
    QCOMPARE(output.st_ino, before.st_ino);
    // The listing includes system entries, so a pipe or device left under another name would show.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
        (QStringList { u"in.txt"_s, u"out.csv"_s }));
}

void TestKalidorConvert::verboseCounts_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("told");
    // The counts line that --verbose writes for the library, which every row except the swatch
    // file expects.
    const QString counts
        = u"kalidor-convert: %in: 4 lines in the colour table, 2 records written to %out\n"_s;
    // Without --d50 the verbose output is the counts line alone.
    QTest::newRow("plain") << cxfLibrary << QStringList() << counts;
    // Where values come from is told where the D50 rule ran or a rule made them.
    QTest::newRow("--d50") << cxfLibrary << QStringList { u"--d50"_s }
                           << u"%in: line 5: \"KALIDOR Caf\u00E9\": values as given\n"
                              "%in: line 13: \"KALIDOR Gold\": values as given\n"_s
            + counts;
    // Adobe Swatch Exchange 1.0 with one block: a Lab spot swatch "Ink", L* 50 (0.5, 0x3F000000).
    const QByteArray swatchFile("ASEF\0\1\0\0\0\0\0\1"
                                "\0\1\0\0\0\x1C\0\4\0I\0n\0k\0\0LAB "
                                "\x3F\0\0\0\0\0\0\0\0\0\0\0\0\1",
        12 + 6 + 28);
    // The explicit length keeps the NUL bytes inside the literal. The single swatch has no
    // prefixed name, yet it makes a record, and --verbose tells where its values come from.
    QTest::newRow("swatch file, no KALIDOR name")
        << swatchFile << QStringList()
        << u"%in: line 1: \"Ink\": values from the swatch's Lab, taken as D50\n"
           "kalidor-convert: %in: 2 lines in the colour table, 1 records written to %out\n"_s;
}

// Standard error must be exactly the lines expected, with nothing before or after them.
void TestKalidorConvert::verboseCounts()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, options);
    QFETCH(QString, told);
    QVERIFY(writeFile(expand(u"%in"_s), input));
    const Run run = runConverter(
        options + QStringList { u"--verbose"_s, expand(u"%in"_s), expand(u"%out"_s) });
    QCOMPARE(run.status, 0);
    QCOMPARE(QString::fromUtf8(run.standardError), expand(told));
}

void TestKalidorConvert::largeLibrary_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("records");

    // One in ten colours of a synthetic library is a substrate, which only --all-colours takes.
    QTest::newRow("KALIDOR colours") << QStringList() << 90000;
    // --all-colours takes every one of the 100,000 colours.
    QTest::newRow("all colours") << QStringList { u"--all-colours"_s } << 100000;
}

// A library as large as print shops keep: the scan of a CxF3 file hands its rows to the thread
// that makes the records in many batches, and the records must be those that the same colours
// give as a text table, which is read whole first.
void TestKalidorConvert::largeLibrary()
{
    QFETCH(QStringList, options);
    QFETCH(int, records);

    using SyntheticLibrary::Form;
    // The same synthetic library in both forms, so the two runs must give the same records.
    const QString cxf3 = SyntheticLibrary::cached(m_libraries.path(), Form::Cxf3, 100000);
    const QString table = SyntheticLibrary::cached(m_libraries.path(), Form::TextTable, 100000);
    // The CxF3 run writes OUTPUT, and the table run writes standard output, so both outputs are
    // there to compare.
    const Run fromCxf3 = runConverter(options + QStringList { cxf3, expand(u"%out"_s) });
    // No warnings: the synthetic library raises none.
    QVERIFY2(fromCxf3.standardError.isEmpty(), fromCxf3.standardError.constData());
    QCOMPARE(fromCxf3.status, 0);
    const Run fromTable = runConverter(options + QStringList { table, u"-"_s });
    QVERIFY2(fromTable.standardError.isEmpty(), fromTable.standardError.constData());
    QCOMPARE(fromTable.status, 0);

    // Every record ends with CR LF, so splitting on LF leaves a CR on each piece and an empty
    // piece at the end.
    const QList<QByteArray> lines = readFile(expand(u"%out"_s)).split('\n');
    QCOMPARE(lines.size(), records + 1); // and the empty piece after the last CR LF
    // The same records in the same order from both forms.
    QCOMPARE(lines, fromTable.standardOutput.split('\n'));
}

// The sample with --d50: the Lab its tool wrote for D50 is kept, each record byte for byte as
// the file gives it; without any ColorCIELab, each record is computed from the colour's spectrum
// (ASTM E308 Table 5 at 10 nm), close to the Lab the file's own tool computed from it.
void TestKalidorConvert::measuredSampleInD50()
{
    // A CxF3 file that a measuring tool wrote, kept with the tests.
    const QString sample = QStringLiteral(KALIDOR_TEST_DATA "/colour-cxf/sample.cxf");
    // The sample needs --any-cxf3 for its root tag and --all-colours for its numbered names.
    const QStringList options { u"--any-cxf3"_s, u"--all-colours"_s, u"--d50"_s };
    const Run run = runConverter(options
        + QStringList { u"--verbose"_s, u"--report"_s, expand(u"%dir/report.json"_s), sample,
            expand(u"%out"_s) });
    QCOMPARE(run.status, 0);
    const QList<QByteArray> records = readFile(expand(u"%out"_s)).split('\n');
    // 144 records and the empty piece after the last one.
    QCOMPARE(records.size(), 145);

    // The file's own Lab texts, as another XML reader sees them.
    QFile file(sample);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A second XML reader gives the expected Lab texts independently of the converter.
    QXmlStreamReader xml(&file);
    QByteArrayList written;
    QList<LabValues> given;
    QByteArray name;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The name of the latest object, which the following ColorCIELab belongs to.
        if (xml.name() == u"Object") {
            name = xml.attributes().value(u"Name"_s).toUtf8();
        } else if (xml.name() == u"ColorCIELab") {
            QByteArray record = name;
            QList<double> values;
            // The child elements of ColorCIELab, each appended as a field and read as a number
            // too.
            while (xml.readNextStartElement()) {
                const QString text = xml.readElementText();
                record += ',' + text.toUtf8();
                values << text.toDouble();
            }
            // The CR that the CR LF line ends leave on each piece after the split.
            written << record + '\r';
            given << LabValues { values.at(0), values.at(1), values.at(2) };
        }
    }
    // One ColorCIELab per record.
    QCOMPARE(written.size(), 144);
    // Each record's fields are the file's own texts, byte for byte, not numbers formatted again.
    QCOMPARE(records.first(144), written);

    // Where each record's values come from: on standard error, and in the report.
    const QStringList told = QString::fromUtf8(run.standardError).split(u'\n');
    // One source line per record on standard error.
    QCOMPARE(told.filter(u": values as given"_s).size(), 144);
    QCOMPARE(told.at(71), sample + u": line 1148: \"72\": values as given"_s);
    // Reads the report afresh on each call, since the second run writes it again.
    const auto reportedSources = [&] {
        QStringList sources;
        for (const QJsonValue &record :
            QJsonDocument::fromJson(readFile(expand(u"%dir/report.json"_s)))
                .object()
                .value(u"records"_s)
                .toArray())
            sources << record.toObject().value(u"source"_s).toString();
        return sources;
    };
    QCOMPARE(reportedSources(), QStringList(144, u"as given"_s));

    // The lazy .*? with DotMatchesEverythingOption removes each ColorCIELab element on its own,
    // across line breaks, so only the spectra are left.
    const QString spectraOnly = expand(u"%dir/spectra.cxf"_s);
    QVERIFY(writeFile(spectraOnly,
        QString::fromUtf8(readFile(sample))
            .remove(QRegularExpression(u"<cc:ColorCIELab.*?</cc:ColorCIELab>"_s,
                QRegularExpression::DotMatchesEverythingOption))
            .toUtf8()));
    QVERIFY(!readFile(spectraOnly).contains("ColorCIELab"));
    // The same options, so every value must now come from a spectrum.
    const Run fromSpectra = runConverter(options
        + QStringList { u"--verbose"_s, u"--report"_s, expand(u"%dir/report.json"_s), spectraOnly,
            expand(u"%dir/spectra.csv"_s) });
    QCOMPARE(fromSpectra.status, 0);
    const QList<QByteArray> made = readFile(expand(u"%dir/spectra.csv"_s)).split('\n');
    QCOMPARE(made.size(), 145);
    std::vector<double> differences;
    // Records are named by number, so the record at index i must begin with i + 1 and a comma.
    for (qsizetype i = 0; i < 144; ++i) {
        const QByteArray &record = made.at(i);
        QVERIFY2(record.startsWith(QByteArray::number(i + 1) + ','), record.constData());
        // chopped(1) drops the CR before the values are read back.
        const std::optional<LabValues> values = labOfRecord(QString::fromUtf8(record.chopped(1)));
        QVERIFY2(values, record.constData());
        // The distance from the Lab the file's own tool computed for the same colour.
        differences.push_back(deltaE2000(given.at(i), *values));
    }
    std::sort(differences.begin(), differences.end());
    // For 144 sorted differences the median is the mean of the 72nd and 73rd, at indices 71 and
    // 72.
    const double median = (differences.at(71) + differences.at(72)) / 2;
    qInfo("against the file's own Lab: worst ΔE2000 %.3f, median %.3f", differences.back(), median);
    // The worst and the median must stay under these bounds, as the qInfo line above reports.
    QVERIFY2(differences.back() <= 0.16, qPrintable(QString::number(differences.back())));
    QVERIFY2(median <= 0.055, qPrintable(QString::number(median)));
    // Some difference above zero shows that the values were computed and not copied from the file.
    QVERIFY2(differences.front() > 0, "values computed, not copied");
    const QString source = u"from its spectrum (ASTM E308 Table 5, 10 nm)"_s;
    QCOMPARE(QString::fromUtf8(fromSpectra.standardError)
                 .split(u'\n')
                 .filter(u": values "_s + source)
                 .size(),
        144);
    // The report names the same source for every record.
    QCOMPARE(reportedSources(), QStringList(144, source));
}

// A text table gives Lab values alone: --d50 takes them as they stand, and says so.
void TestKalidorConvert::d50LeavesTextTablesAsTheyAre()
{
    QVERIFY(writeFile(expand(u"%in"_s),
        "Name\tL*\ta*\tb*\r\nKALIDOR A\t50.10\t1\t-2\r\nKALIDOR B\t60\t0.5\t3\r\n"));
    const Run plain = runConverter({ expand(u"%in"_s), u"-"_s });
    const Run d50 = runConverter({ u"--d50"_s, u"--verbose"_s, expand(u"%in"_s), u"-"_s });
    QCOMPARE(d50.status, 0);
    // --d50 leaves a text table's records byte for byte as a plain run writes them.
    QCOMPARE(d50.standardOutput, plain.standardOutput);
    const QStringList told = QString::fromUtf8(d50.standardError).split(u'\n');
    QCOMPARE(told.at(0), expand(u"%in"_s) + u": line 2: \"KALIDOR A\": values as given"_s);
    QCOMPARE(told.at(1), expand(u"%in"_s) + u": line 3: \"KALIDOR B\": values as given"_s);

    // Each name as the table gives it, a U+FEFF at its start too, though the sources are read
    // back from the records' spool.
    QVERIFY(
        writeFile(expand(u"%in"_s), utf16LE(u"Name\tL*\ta*\tb*\r\n\uFEFFPaper\t1\t2\t3\r\n"_s)));
    // --all-colours is needed, since the name has no prefix. --quiet keeps any warning for the
    // name off standard error, so the first line is the verbose one.
    const Run marked = runConverter(
        { u"--all-colours"_s, u"--quiet"_s, u"--d50"_s, u"--verbose"_s, expand(u"%in"_s), u"-"_s });
    QCOMPARE(marked.status, 0);
    // The name keeps its leading U+FEFF on standard error.
    QCOMPARE(QString::fromUtf8(marked.standardError).split(u'\n').at(0),
        expand(u"%in"_s) + u": line 2: \"\uFEFFPaper\": values as given"_s);
}

void TestKalidorConvert::measuredSample_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("record");

    // Read off tests/data/colour-cxf/sample.cxf by hand.
    QTest::newRow("first") << 0 << QByteArray("1,17.64167,1.076669,0.3338588");
    // Index 71 is the 72nd record.
    QTest::newRow("72nd") << 71 << QByteArray("72,63.94321,-25.41119,-17.06301");
    // Index 143 is the last of the 144.
    QTest::newRow("last") << 143 << QByteArray("144,50.6829,28.19667,-24.02345");
}

// A CxF3 file written by a measuring tool: the root start tag goes on with a second namespace,
// and the colours are named by number.
void TestKalidorConvert::measuredSample()
{
    QFETCH(int, index);
    QFETCH(QByteArray, record);

    // The same fixture as measuredSampleInD50.
    const QString sample = QStringLiteral(KALIDOR_TEST_DATA "/colour-cxf/sample.cxf");
    const Run run
        = runConverter({ u"--any-cxf3"_s, u"--all-colours"_s, sample, expand(u"%out"_s) });
    QCOMPARE(run.status, 0);
    // 144 records and the empty piece after them.
    const QList<QByteArray> records = readFile(expand(u"%out"_s)).split('\n');
    QCOMPARE(records.size(), 145);
    // A record compared with its CR, as the split leaves it.
    QCOMPARE(records.at(index), record + '\r');

    // Every record against the file as another XML reader sees it.
    QFile file(sample);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QByteArrayList expected;
    QByteArray name;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"Object") {
            name = xml.attributes().value(u"Name"_s).toUtf8();
        } else if (xml.name() == u"ColorCIELab") {
            QByteArray row = name;
            while (xml.readNextStartElement())
                row += ',' + xml.readElementText().toUtf8();
            expected << row + '\r';
        }
    }
    // The second reader got through the whole file, so the list below is complete.
    QVERIFY(!xml.hasError());
    QCOMPARE(expected.size(), 144);
    // Every record is the object's name followed by the file's own Lab texts.
    QCOMPARE(records.first(144), expected);

    // Without the options the file is passed over, and the message says why.
    const Run strict = runConverter({ sample, expand(u"%out"_s) });
    // Without the options the file is refused with 3.
    QCOMPARE(strict.status, 3);
    QCOMPARE(QString::fromUtf8(strict.standardError),
        u"kalidor-convert: "_s + sample
            + u": line 2: the cc:CxF start tag must end its line; use --any-cxf3 to accept it\n"_s);
}

void TestKalidorConvert::spotInks_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("records");
    // Standard error, "%in" standing for the fixture.
    QTest::addColumn<QString>("told");

    // The warning for an ink that lacks a 100 % tint, shared by two rows.
    const QString noFullTint = u"%in: line 10: \"Pastel Green\": no tint of 100 %; its values are "
                               "those of its highest tint, 95 %\n"_s;
    // Every ink makes a record, KALIDOR or not, and the D50 rule made their values, so
    // --verbose says where each comes from without --d50.
    QTest::newRow("two inks, verbose")
        << u"two-inks.cxf"_s << QStringList { u"--verbose"_s } << 0
        << QByteArray("Reflex Blue,25.50,12.25,-55\r\nWarm Red,48.20,66.5,47.25\r\n")
        << u"%in: line 23: \"Reflex Blue\": values of its solid (colour object \"Reflex Blue "
           "100\"), as given\n"
           "%in: line 8: \"Warm Red\": values of its solid (colour object \"Warm Red 100\"), as "
           "given\n"
           "kalidor-convert: %in: 3 lines in the colour table, 2 records written to standard "
           "output\n"_s;
    // Without a full tint the highest tint gives the values, with one warning.
    QTest::newRow("no tint of 100 %")
        << u"no-full-tint.cxf"_s << QStringList() << 0
        << QByteArray("Pastel Green,70.25,-38.5,17.75\r\n") << noFullTint;
    // Under --strict that one warning stops the run with 6, nothing reaches standard output, and
    // the summary says "warning" in the singular.
    QTest::newRow("no tint of 100 %, strict")
        << u"no-full-tint.cxf"_s << QStringList { u"--strict"_s } << 6 << QByteArray()
        << noFullTint
            + u"kalidor-convert: %in: 1 warning with --strict, so nothing "
              "was written\n"_s;
    // This fixture converts without --any-cxf3, although its root stands on the first line.
    QTest::newRow("root on the first line, without --any-cxf3")
        << u"root-first-line.cxf"_s << QStringList { u"--quiet"_s } << 0
        << QByteArray("Pastel Green,70.25,-38.5,17.75\r\n") << QString();
    // A reference to an object the file lacks fails the run with 2 and writes nothing.
    QTest::newRow("broken reference")
        << u"broken-reference.cxf"_s << QStringList() << 2 << QByteArray()
        << u"kalidor-convert: %in: line 33: spot ink \"Pastel Green\": its ObjectRef \"g70\" "
           "names no colour object of the ObjectCollection\n"_s;
}

// A CxF3 file that characterises spot inks makes a record per ink, without an opt-in.
void TestKalidorConvert::spotInks()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QByteArray, records);
    QFETCH(QString, told);
    // The fixtures live in the test data folder, not in this row's folder.
    const QString input = QStringLiteral(KALIDOR_TEST_DATA "/cxf-x4/") + fixture;
    // Standard output carries the records, so both streams can be compared.
    const Run run = runConverter(options + QStringList { input, u"-"_s });
    QCOMPARE(run.status, status);
    QCOMPARE(run.standardOutput, records);
    // "%in" is swapped for the fixture's path here; expand() would put in.txt from this row's
    // folder in its place instead.
    QCOMPARE(QString::fromUtf8(run.standardError), QString(told).replace(u"%in"_s, input));
}

// The report gives each ink's source and the kind of its warning.
void TestKalidorConvert::spotInksReported()
{
    // --quiet keeps the tint warning off standard error, while the report still lists it.
    const Run run = runConverter({ u"--quiet"_s, u"--report"_s, expand(u"%dir/report.json"_s),
        QStringLiteral(KALIDOR_TEST_DATA "/cxf-x4/no-full-tint.cxf"), expand(u"%out"_s) });
    QCOMPARE(run.status, 0);
    const QJsonArray records = QJsonDocument::fromJson(readFile(expand(u"%dir/report.json"_s)))
                                   .object()
                                   .value(u"records"_s)
                                   .toArray();
    // The fixture gives one ink, so one record.
    QCOMPARE(records.size(), 1);
    const QJsonObject record = records.first().toObject();
    QCOMPARE(record.value(u"name"_s).toString(), u"Pastel Green"_s);
    // The source names the tint that gave the values and the object it came from.
    QCOMPARE(record.value(u"source"_s).toString(),
        u"of its tint of 95 % (colour object \"Pastel Green 95\"), as given"_s);
    const QJsonArray warnings = record.value(u"warnings"_s).toArray();
    QCOMPARE(warnings.size(), 1);
    // The warning's kind in the report is "tint".
    QCOMPARE(warnings.first().toObject().value(u"kind"_s).toString(), u"tint"_s);
}

// Two spellings of help and the longer form; help() expects the same text from each.
void TestKalidorConvert::help_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << u"--help"_s;
    QTest::newRow("-h") << u"-h"_s;
    QTest::newRow("--help-all") << u"--help-all"_s;
}

void TestKalidorConvert::help()
{
    QFETCH(QString, option);
    // An option after the help option does not matter: help wins, exits with 0 and converts
    // nothing.
    const Run run = runConverter({ option, u"--legacy"_s });
    QCOMPARE(run.status, 0);
    QCOMPARE(run.standardError, QByteArray());
    const QString text = QString::fromUtf8(run.standardOutput);
    // The usage line comes first and lists every option in order.
    QVERIFY2(text.startsWith(
                 u"Usage: kalidor-convert [--legacy] [--append [--replace]] [--any-cxf3] "
                 "[--all-colours] [--strict] [--d50] [--quiet] [--verbose] [--report FILE] INPUT "
                 "OUTPUT\n"_s),
        qPrintable(text));
    // Each option is described, and every exit status from 5 to 7, along with the warnings that
    // need explaining.
    for (const QString &piece : { u"--legacy"_s, u"--append"_s, u"--replace"_s,
             u"--report <FILE>"_s, u"--any-cxf3"_s, u"--all-colours"_s, u"--d50"_s, u"--verbose"_s,
             u"--version"_s, u"Exit status:"_s, u"  5  OUTPUT cannot be written"_s, u"--strict"_s,
             u"--quiet"_s, u"  6  --strict, and a record has a warning"_s,
             u"  7  OUTPUT was written, but the --report FILE"_s, u"Examples:"_s,
             u"a name with a control character"_s, u"a CxF3 colour object that\nholds another"_s })
        QVERIFY2(text.contains(piece), qPrintable(piece));
}

void TestKalidorConvert::version()
{
    const Run run = runConverter({ u"--version"_s });
    QCOMPARE(run.status, 0);
    // The name, the build's version and a line break, on standard output.
    QCOMPARE(run.standardOutput, "kalidor-convert " + QByteArray(BuildInfo::version) + '\n');
    // The build's version must equal the text spelled here, so a new version means changing this
    // line as well.
    QCOMPARE(QByteArray(BuildInfo::version), QByteArray("1.4.0.0"));
}

// A QCoreApplication without a GUI is enough: QProcess and the JSON and XML classes need no
// widgets.
QTEST_GUILESS_MAIN(TestKalidorConvert)
#include "tst_kalidorconvert.moc"
