#pragma once

#include "base/kalidorerror.h"
#include "table/cxf3/measuringconditions.h"
#include "table/cxf3/spotinks.h"
#include "table/sourcerow.h"

#include <QHash>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

// What the CxF3 reader takes from a file: the children of Resources/ObjectCollection, each
// colour object (a child with a Name attribute) with its row or, for the first that has no
// L, A and B to give, the failure that ends the read. Gathered in one pass over the file.
// It is also what the opening keeps of any typed source's rows, whose positions count through
// `childCount` (see appendSourceRows).
struct ColourObjects {
    // Every node of the object collection: elements, comments, processing instructions,
    // CDATA sections and text that is not blank.
    int childCount = 0;
    // The colour objects before the first that fails, in document order. A deque grows
    // without copying what it holds, so a large file's rows are never held twice.
    std::deque<SourceRow> rows;
    // The failure of the first colour object that fails; it comes after all of `rows`.
    std::optional<KalidorError> failure;
    // The measuring conditions listed under Resources, by Id, whose TristimulusSpec names
    // another illuminant or observer than D50 with 2°, and what it names (see
    // otherThanD50TwoDegree). Of several with one Id, the last that is not D50 with 2°.
    QHash<QString, QString> otherConditions;
    // The measuring conditions listed, by Id (the last of several with one Id).
    QHash<QString, MeasuringConditions> conditions;
    // Of a file that holds spot-ink data: its spot inks, or why they cannot be read.
    std::shared_ptr<const SpotInks> spotInks;
};
