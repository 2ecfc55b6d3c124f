#pragma once

#include <QByteArrayView>

// Opens `input` as a colour file, as every host does, and holds the CGATS reader to its
// invariants: no crash; a file it reads gives rows of a name and three values, tab-separated;
// a file it cannot read fails with a KalidorError that names the file. A broken invariant
// aborts (see FUZZ_CHECK).
void checkCgatsReading(QByteArrayView input);
