#pragma once

#include <QByteArrayView>

// Opens `input` as a colour file as every host does, and holds an Adobe Swatch Exchange reading
// to what any bytes must give: no crash; a file is read as one only when it starts with "ASEF";
// its rows are the header line and one row per Lab swatch, each a name and three finite
// numbers, no more than the bytes can hold; a refusal names the file. A broken invariant aborts
// (see FUZZ_CHECK).
void checkAseReading(QByteArrayView input);
