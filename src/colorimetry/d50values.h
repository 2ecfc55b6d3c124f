#pragma once

#include "base/kalidorerror.h"
#include "measuringconditions.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

// What a colour gives of itself, as a colour file writes it (each text UTF-8), for making its
// D50 values: CIELAB for illuminant D50 and the 2° observer.
struct GivenColour {
    struct Values {
        std::array<std::string_view, 3> texts; // L, a, b or X, Y, Z
        const MeasuringConditions *conditions = nullptr; // none: the file states none
    };
    struct Spectrum {
        std::string_view startWavelength; // as written with it; empty: that of its conditions
        std::string_view factors; // the factors, separated by white space
        const MeasuringConditions *conditions = nullptr;
        QStringView conditionsName; // how the file names its conditions, for messages
    };

    std::optional<Values> lab;
    std::optional<Spectrum> spectrum; // of reflectance (or transmittance) factors, 1 = white
    std::optional<Values> xyz;
};

// What a kind of colour file calls the parts of a colour that messages name, such as CxF3's
// "ReflectanceSpectrum".
struct ColourFileTerms {
    QString lab; // "ColorCIELab"
    QString spectrum; // "ReflectanceSpectrum"
    QString xyz; // "ColorCIEXYZ"
    QString conditions; // "ColorSpecification"
    QString startWavelength; // "StartWL"
    QString increment; // "Increment"
};

// The D50 values of a colour.
struct D50Values {
    std::array<QString, 3> texts; // L*, a*, b*
    bool asGiven = false; // the colour's Lab as written, byte for byte
    QString source; // where they come from, e.g. "from its spectrum (...)"
    QString note; // what the record should warn of beyond its conditions, if anything
};

// A colour whose D50 values cannot be made. reason() says why, calling the colour "it": "its
// ReflectanceSpectrum holds "abc", which is not a number".
class D50ValuesError : public KalidorError {
public:
    explicit D50ValuesError(const QString &reason)
        : KalidorError(reason)
    {
    }
};

// Makes the D50 values of `colour`, naming its parts in messages as `terms` does:
//   - its Lab as written, byte for byte, when it is stated for D50 with 2° or its conditions say
//     nothing: an instrument's own D50 values are kept. A surface spectrum beside it is summed
//     all the same, and a note says so when the two differ by more than ΔE2000 0.5;
//   - else from its spectrum when it has one measured as reflectance or transmittance (its
//     increment from its conditions, 10 nm where they give none);
//   - else from Lab or XYZ given for another illuminant with the 2° observer, adapted to D50;
//   - else the Lab as written.
// Made values are written with as few decimals as keep them within ΔE2000 0.001.
// Throws D50ValuesError.
D50Values d50Values(const GivenColour &colour, const ColourFileTerms &terms);

// Where values written as the table gives them come from.
QString valuesAsGiven();

// Whether stating `conditions` for some values of a colour makes d50Values give other values
// than stating none.
bool changesD50Values(const MeasuringConditions &conditions);
