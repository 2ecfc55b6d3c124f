#pragma once

#include "base/kalidorerror.h"

#include <QByteArrayView>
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

// Gathers the spot inks from the elements inside a CustomResources element as a reader meets
// them: it asks for the children only of those it reads.
class SpotInkCollector {
public:
    explicit SpotInkCollector(const QString &path);

    // An element starts at `line`, a child of CustomResources or of an element this took; `uri`:
    // its namespace. Returns whether it takes the element (end() then ends it); the reader passes
    // over those it does not take, and everything inside them.
    bool start(QByteArrayView uri, const char *localName, const char **attributes, qint64 line);
    void end();

    // Whether the file holds spot-ink data, read or not.
    bool found() const { return m_found; }
    SpotInks take() { return std::move(m_result); }

private:
    void startInk(const char **attributes, qint64 line);
    void startSet(const char **attributes, qint64 line);
    void startMeasurement(const char **attributes, qint64 line);
    void endInk();
    void fail(const QString &what, qint64 line);

    QString m_path;
    SpotInks m_result;
    bool m_found = false;
    // How many of the elements it took are open: an ink, a set, a measurement.
    int m_depth = 0;
    // The ink being read.
    SpotInk m_ink;
    bool m_inSubstrateSet = false;
    qint64 m_substrateSetLine = 0; // 0 while it has met none
    double m_solidTint = -1; // -1 while the set on the substrate has no Measurement
};

// Names the solid of `ink` in messages: "spot ink "Cyan", its solid (colour object "C 100")".
QString inkSolidLabel(const QString &ink, const QString &object);
// Where an ink's values come from: "of its solid (colour object "C 100"), " + `source`, or
// "of its tint of 95 % (…), …" for a solid of `lesserTint`.
QString inkSolidOrigin(const QString &object, const QString &lesserTint, const QString &source);
// What the record of an ink whose solid is of `lesserTint` warns of.
QString lesserTintNote(const QString &lesserTint);
