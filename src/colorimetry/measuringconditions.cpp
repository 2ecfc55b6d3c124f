/*
 * Decides whether a colour file's stated conditions mean D50, the 2° observer, or a surface
 * spectrum; an empty text counts as unstated and so as matching.
 */
#include "measuringconditions.h"

bool namesD50OrNothing(const QString &illuminant)
{
    return illuminant.isEmpty() || illuminant.compare(u"D50", Qt::CaseInsensitive) == 0;
}

bool namesTwoDegreeOrNothing(const QString &observer)
{
    return observer.isEmpty() || observer.compare(u"2_Degree", Qt::CaseInsensitive) == 0;
}

bool isSurfaceSpectrum(const MeasuringConditions *conditions)
{
    if (!conditions || conditions->measurementType.isEmpty())
        return true;
    // A prefix match in any letter case, so any type that begins with either name counts.
    return conditions->measurementType.startsWith(u"Spectrum_Reflectance", Qt::CaseInsensitive)
        || conditions->measurementType.startsWith(u"Spectrum_Transmittance", Qt::CaseInsensitive);
}
