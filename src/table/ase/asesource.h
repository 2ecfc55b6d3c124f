#pragma once

#include "table/coloursource.h"

// An Adobe Swatch Exchange file: by its "ASEF" mark. Its table is the header line and a row per
// Lab swatch, its line the swatch's number among the file's colour entries (from 1); a swatch
// of another model gives no CIELAB values and is passed over, told in ReadEnd::notes.
class AseSource final : public ColourSource {
public:
    QString kindAndTest() const override;
    SourceVerdict judge(const InputFile &file, const ReadOptions &options,
        const std::atomic<bool> &stopRequested) const override;
    qsizetype expectedRows(const InputFile &file) const override;
    bool rowsAreNamedColours() const override { return true; }
    void read(const InputFile &file, RowQueue &rows, const ReadOptions &options,
        const std::atomic<bool> &stopRequested) const override;
};
