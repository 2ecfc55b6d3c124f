#pragma once

#include "table/coloursource.h"

// A CGATS measurement file (CGATS.17 and the dialects instruments export): by a data format
// and its data near its start. Its table is the header line and a row per data row, of every
// table in the file; a row's line is its line in the file.
class CgatsSource final : public ColourSource {
public:
    QString kindAndTest() const override;
    SourceVerdict judge(const InputFile &file, const ReadOptions &options,
        const std::atomic<bool> &stopRequested) const override;
    qsizetype expectedRows(const InputFile &file) const override;
    bool rowsAreNamedColours() const override { return true; }
    void read(const InputFile &file, RowQueue &rows, const ReadOptions &options,
        const std::atomic<bool> &stopRequested) const override;
};
