#pragma once

#include "colorimetry/measuringconditions.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// What a CGATS table's fields hold, by their names.
struct CgatsColumns {
    int name = -1; // SAMPLE_NAME, else SAMPLE_ID
    std::optional<std::array<int, 3>> lab; // LAB_L, LAB_A, LAB_B
    std::optional<std::array<int, 3>> xyz; // XYZ_X, XYZ_Y, XYZ_Z
    std::vector<int> spectral; // SPECTRAL_NNN, nmNNN or SPEC_NNN, by wavelength
    int startNm = 0;
    int incrementNm = 0;
    QString spectralNames; // "nm380 … nm730", for messages
};

// The columns of `fields`, the format of the table whose BEGIN_DATA_FORMAT stands on
// `formatLine`. Throws KalidorError in `path` when it names no colour's name, no values, or
// spectral fields that are not evenly spaced.
CgatsColumns cgatsColumns(const QStringList &fields, const QString &path, qint64 formatLine);

// The measuring conditions a table's properties (names in upper case) state, in the names the
// D50 rule knows: ILLUMINANT or ILLUMINATION_NAME, OBSERVER or OBSERVER_ANGLE, else the
// Illumination= and ObserverAngle= pairs of MEASUREMENT_SOURCE; nothing when they state neither.
// Values of a file that states nothing are D50 with 2°, as measurement data are unless said
// otherwise, and their rows get no note, as CxF3 values without conditions get none.
std::optional<MeasuringConditions> cgatsConditions(const QHash<QString, QString> &properties);
