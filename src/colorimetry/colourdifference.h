#pragma once

#include "cielab.h"

// How far apart two colours look, as CIE ΔE2000 (CIEDE2000 with kL = kC = kH = 1).
double deltaE2000(const LabValues &first, const LabValues &second);

// Whether deltaE2000(first, second) <= limit, mostly without the costly formula: ΔE2000 lies
// between |ΔL|/SL and √(ΔL² + 2((1 + G)²Δa² + Δb²)), since SC, SH ≥ 1, |RT| ≤ 2 and G ≤ 0.5.
bool isDeltaE2000Within(const LabValues &first, const LabValues &second, double limit);
