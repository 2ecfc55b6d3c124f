#pragma once

#include "database/saveoptions.h"

#include <QString>

class QIODevice;

// Where a conversion's records go: a database file, or a device such as standard output.
struct RecordTarget {
    // The database file; empty when the records go to `device`.
    QString path;
    // Open for writing; the records in the default code page with no line kept before them.
    QIODevice *device = nullptr;
    // The records follow the lines the file holds, in its encoding (see DatabaseSave).
    bool append = false;
    // With `append`: a record of a name the file holds takes the place of the first record of
    // that name, unless it is written the same (see ExistingReplacements).
    bool replace = false;
    // Any warning refuses the records, and nothing is written; with `replace`, but for the
    // warnings of names the file holds, which are what it asks for.
    bool strict = false;
    // How the save meets another run saving to the file, from the open on.
    SaveOptions save {};
};
