#pragma once

#include "table/cxf3/cxf3values.h"
#include "table/cxf3/spotinks.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class InputFile;
class RowQueue;

// Which files are read as CxF3 files.
enum class Cxf3Recognition {
    // Those holding the root line: the root start tag alone with its namespace declaration on a
    // line after the first.
    RootLine,
    // Also any file whose root element is CxF in the CxF3 namespace, however it is laid out.
    AnyRootElement,
};

// How a host asks for a file to be read.
struct ReadOptions {
    Cxf3Recognition recognition = Cxf3Recognition::RootLine;
    Cxf3Values values = Cxf3Values::AsGiven;
    // Set by the opening for a second reading of a CxF3 file whose first found spot inks: a row
    // per ink, of its solid alone (see scanColourObjects).
    std::shared_ptr<const SpotInks> spotInks {};
};

// Whether a colour source reads a file.
struct SourceVerdict {
    bool reads = false;
    // Not read, though the file comes near: why not, and the line it found that on (0 for
    // none). It is what the opening reports instead of the list's plain reason.
    QString nearMiss {};
    qint64 line = 0;
    // Not read, but it would be with the host's opt-in (the converter's --any-cxf3).
    bool readWithOptIn = false;
    // Read only to learn whether it holds what makes it one (a CxF3 file with spot-ink data
    // whose root start tag the line rule passes over): when its read finds spot inks it is
    // read; else it is not, for the reasons above.
    bool onTrial = false;
};

// One kind of colour file: it tells whether it reads a file, and reads it into rows. The
// sources are tried in the order of their list (see colourSources); the first that reads a
// file reads it. Every method may run on any thread; a source holds no state of a reading.
class ColourSource {
public:
    virtual ~ColourSource() = default;

    // What a file it reads is, and what it lacks when it is not one, for the reason a file is
    // not recognised: "a CxF3 file (no line starting its cc:CxF root element)".
    virtual QString kindAndTest() const = 0;
    // Whether its verdict needs the whole file (the text table's header line may stand on any
    // line), so that the opening asks it beside the reading of a later source.
    virtual bool judgesWholeFile() const { return false; }
    // Whether it reads `file`. Once `stopRequested` is set its verdict is not needed: it may
    // end at once with any. Throws KalidorError when the file cannot be read as far as it
    // needs.
    virtual SourceVerdict judge(const InputFile &file, const ReadOptions &options,
        const std::atomic<bool> &stopRequested) const = 0;

    // About how many rows `file` gives, by its size, so that what takes the rows is sized
    // once; a guess, never a limit.
    virtual qsizetype expectedRows(const InputFile &file) const = 0;
    // Whether the table it makes starts with the header line, above its rows: a text table's
    // rows are its own lines, the header line among them.
    virtual bool writesHeaderLine() const { return true; }
    // Whether every row it makes is a named colour, so that each makes a record whatever its
    // name: the KALIDOR prefix belongs to KALIDOR's own tables.
    virtual bool rowsAreNamedColours() const { return false; }
    // Reads `file` on the calling thread, handing its rows to `rows` as they are read, and
    // finishes or fails `rows` when it ends; stops at its next chunk once `stopRequested` is
    // set. What it
    // throws or fails counts only when its file is read as its kind.
    virtual void read(const InputFile &file, RowQueue &rows, const ReadOptions &options,
        const std::atomic<bool> &stopRequested) const = 0;
};
