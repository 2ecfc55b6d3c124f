#pragma once

#include "table/numberedlines.h"
#include "table/rownotes.h"

#include <optional>

struct ColourObjects;
class LoopObserver;
class QString;
class XmlDocument;

// Turns the CxF3 file at `path` into colour table lines through `observer`: the header
// line, then "name\tL\tA\tB" for every element of Resources/ObjectCollection that has a
// Name attribute, with the values of its first ColorValues/ColorCIELab as written and the
// name kept to one line (see scanColourObjects), as appendSourceRows appends them, with its
// progress and keep-alive steps.
// `document` is loaded afresh from `path` and is inactive with no file name after success.
// Throws KalidorError when the file cannot be read or parsed, or an object lacks an L, A
// or B value; rows already appended stay and the progress indicator is not ended.
// `notes` and `nested`: see appendSourceRows. `read`, when given, is what a reading of `path`
// made beforehand: the document takes it instead of reading the file.
NumberedLines ReadCxF3File(XmlDocument &document, const QString &path, LoopObserver &observer,
    RowNotes *notes = nullptr, ColourObjects *read = nullptr,
    std::optional<NestedObjectNote> *nested = nullptr);
