#pragma once

#include <vector>

// Values measured at even steps, interpolated by the Sprague fifth-degree polynomials that
// CIE 167 and CIE 15 recommend for spectral data: `parts` new values in each step, so that the
// result holds the given values at every `parts`-th place and (n − 1)·parts + 1 values in all.
// The two steps beyond each end that the polynomials reach are extrapolated as CIE 167 gives.
// Needs at least six values.
std::vector<double> spragueInterpolated(const std::vector<double> &values, int parts);
