#pragma once

#include "colorimetry/d50values.h"
#include "table/cxf3/measuredobject.h"
#include "table/cxf3/measuringconditions.h"

#include <QHash>
#include <QString>

// The row of a CxF3 colour object with D50 values (see d50Values).
struct MeasuredRow {
    QString text; // "name\tL\tA\tB"
    // The ColorSpecification of the Lab given as written, so that its conditions are noted as
    // they are without D50 values; empty when the values were made.
    QString conditionsId;
    QString source; // where the values come from, e.g. "from its spectrum (...)"
    QString note; // what the record should warn of beyond its conditions, if anything
    // Of a spot ink's row: what its record should warn of about the tint its values come from.
    QString tintNote;
};

// Makes the D50 values of `object` of the file at `path`, whose measuring conditions by Id are
// `conditions`, from its first ColorCIELab, ReflectanceSpectrum and ColorCIEXYZ as d50Values
// does, its messages naming them so. Throws KalidorError naming the object and its line when no
// values can be made. The row of a spot ink's solid is named by the ink, and says so where
// its values come from.
MeasuredRow measuredRow(const MeasuredObject &object,
    const QHash<QString, MeasuringConditions> &conditions, const QString &path);

// Whether `conditions` make measuredRow give another row than it gives when they are not listed,
// for some object that refers to them.
bool changesMeasuredRows(const MeasuringConditions &conditions);
