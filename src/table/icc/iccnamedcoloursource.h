#pragma once

#include "table/coloursource.h"

// An ICC named-colour profile: an ICC header (signature "acsp") of device class "nmcl". Its
// table is the header line and a row per colour of its ncl2 tag, in the tag's order: the name
// with the tag's prefix and suffix, the L*, a*, b* of its PCS values. A row's line is the
// colour's number in the tag, from 1, since the file has no lines.
class IccNamedColourSource final : public ColourSource {
public:
    QString kindAndTest() const override;
    SourceVerdict judge(const InputFile &file, const ReadOptions &options,
        const std::atomic<bool> &stopRequested) const override;
    qsizetype expectedRows(const InputFile &file) const override;
    bool rowsAreNamedColours() const override { return true; }
    void read(const InputFile &file, RowQueue &rows, const ReadOptions &options,
        const std::atomic<bool> &stopRequested) const override;
};
