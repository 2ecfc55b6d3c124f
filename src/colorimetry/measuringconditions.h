#pragma once

#include <QString>

// The measuring conditions of a colour's values as a colour file states them, as far as making
// D50 values needs them: each text trimmed, empty where the file gives none. The names are
// CxF3's, the fullest vocabulary; a file of another kind states its conditions in these names.
struct MeasuringConditions {
    QString illuminant; // e.g. "D65"
    QString observer; // e.g. "2_Degree"
    QString method; // e.g. "E308_Table5"
    QString measurementType; // e.g. "Spectrum_Reflectance"
    QString startWavelength; // of spectra measured so, e.g. "380"
    QString increment; // between the values of such spectra, e.g. "10"
};

// Whether an Illuminant or Observer value names D50, or the 2° observer, or nothing: values that
// are not said to be for anything else are D50 with 2°. Letter case does not matter.
bool namesD50OrNothing(const QString &illuminant);
bool namesTwoDegreeOrNothing(const QString &observer);

// Whether a spectrum measured under `conditions` (none: not said) can be summed as a surface
// colour's: measured as reflectance or transmittance, or not said.
bool isSurfaceSpectrum(const MeasuringConditions *conditions);
