#pragma once

#include <QByteArrayView>

// Opens `input` as a colour file, as every host does, and holds what it gives to the rules
// of an ICC named-colour profile's reading: read by the ICC source only with a named-colour
// header, every row a name and three plain numbers, and any failure naming the file. A broken
// rule aborts with the invariant it breaks (see FUZZ_CHECK).
void checkIccReading(QByteArrayView input);
