#pragma once

#include "ciexyz.h"
#include "colorimetrictables.h"

#include <QString>

// How a spectrum of one increment is summed for D50 and the 1931 observer: X = Σ W·R over the
// table's wavelengths, and the white of that sum, the XYZ of the perfect reflector. The weights
// are scaled so that their white is the D50 white (d50White), as ASTM E308 adjusts its own to
// sum to it; values relative to that white are then the same whatever the table's rounding.
struct SpectralWeights {
    SpectralTable<CieXyz> weights;
    CieXyz white;
    QString method; // e.g. "ASTM E308 Table 5, 10 nm"
    // How a spectrum of this increment is summed when its wavelengths are off these steps but
    // on whole nanometres (see labD50OfSpectrum).
    QString offStepsMethod;
};

// The weights for spectra of `incrementNm`; nothing for an increment other than 1, 5, 10 and
// 20 nm.
const SpectralWeights *spectralWeights(double incrementNm);
