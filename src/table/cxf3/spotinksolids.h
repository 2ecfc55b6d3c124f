#pragma once

#include "table/cxf3/heldmeasuredobject.h"
#include "table/cxf3/spotinks.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class RowQueue;

// The second reading of a file whose spot inks are known: it finds the colour object that each
// ObjectRef names (the first of its Id), holds the inks' solids as they are read, and hands
// them on in the order of the inks, named by them, once the objects are read.
class SpotInkSolids {
public:
    explicit SpotInkSolids(const SpotInks &inks);

    // A colour object of the ObjectCollection with the Id `id` starts: whether it is the solid
    // of an ink, to be read and held.
    bool meet(const char *id);
    // The ink whose solid was met last, for messages.
    QString inkOfSolid() const;
    // Holds `object`, the solid met last, for each ink it is the solid of.
    void hold(const MeasuredObject &object);

    // Throws KalidorError for the first ObjectRef, in the order of the inks, that names no
    // colour object of the file at `path`.
    void throwUnfound(const QString &path) const;
    // Adds a row for each ink to `rows`, in their order: its solid's values, named by the ink.
    void handOn(RowQueue &rows) const;

private:
    struct Referenced {
        bool found = false;
        std::vector<std::size_t> solidOf; // the inks whose solid it is
    };

    const SpotInks &m_inks;
    QHash<QByteArray, Referenced> m_referenced;
    const Referenced *m_lastSolid = nullptr;
    std::vector<std::optional<HeldMeasuredObject>> m_solids; // by ink
};
