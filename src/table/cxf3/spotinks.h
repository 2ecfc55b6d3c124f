#pragma once

#include "base/kalidorerror.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// The spot inks a CxF3 file characterises (a CxF/X-4 file): under CustomResources, each
// SpotInkCharacterisation (attribute SpotInkName) in the spot-ink namespace holds
// MeasurementSets (attribute Background: on the substrate, or over black when it says "black" in
// any letter case), each holding Measurements (attributes TintLevel, 0 to 100, and ObjectRef,
// the Id of a colour object of the ObjectCollection). An ink makes one row, named by the ink,
// with the values of its solid: its Measurement of tint 100 on the substrate, else its highest
// tint there.
struct SpotInk {
    // An ObjectRef of one of its Measurements, and the line of that Measurement.
    struct Reference {
        std::string objectRef;
        qint64 line = 0;
    };

    std::string name; // its SpotInkName, UTF-8, kept to one line
    qint64 line = 0; // where its SpotInkCharacterisation starts
    std::string solid; // the ObjectRef of its solid
    // The TintLevel of its solid as written, when it is not 100; empty for a solid of 100 %.
    std::string lesserTint;
    // Every ObjectRef of its Measurements, in the order of the file.
    std::vector<Reference> references;
};

// The spot inks of a file, in the order of the file, or why they cannot be read.
struct SpotInks {
    std::vector<SpotInk> inks;
    // The first fault of the spot-ink data; the file then cannot be read.
    std::optional<KalidorError> failure;
};

// Names a colour object in messages: "colour object "C 100"", or as the solid of `ink`, when
// given, "spot ink "Cyan", its solid (colour object "C 100")".
QString colourObjectLabel(const QString &object, const QString &ink = {});
// Where an ink's values come from: "of its solid (colour object "C 100"), " + `source`, or
// "of its tint of 95 % (…), …" for a solid of `lesserTint`.
QString inkSolidOrigin(const QString &object, const QString &lesserTint, const QString &source);
// What the record of an ink whose solid is of `lesserTint` warns of.
QString lesserTintNote(const QString &lesserTint);
