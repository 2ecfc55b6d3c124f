#pragma once

#include <QString>

#include <optional>

// Colour libraries that look like the ones print shops convert: named colours with a creation
// date, a 31-value reflectance spectrum and an Lab triple, about one in ten of them a
// substrate or comment that is no KALIDOR colour. The same seed gives the same colours in
// every form, so a CxF3 library and its text table convert to the same records, and a swatch
// file, a named-colour profile or a CGATS file to those of the CxF3 library read with
// --all-colours (every colour of theirs makes a record).
namespace SyntheticLibrary {

enum class Form {
    Cxf3, // UTF-8 CxF3 file, about 650 bytes per colour
    TextTable, // Windows-1252 tab-separated table, CR LF
    Ase, // Adobe Swatch Exchange 1.0: Lab spot swatches, L*/100 and a*, b* as floats
    IccNamedColours, // ICC v2 named-colour profile, Lab PCS, no device values; 65,536 at most
    Cgats, // CGATS.17: SAMPLE_ID, SAMPLE_NAME, LAB_L/A/B for D50 and 2°, in tables of 25,000
    CgatsSpectral, // with the spectrum as nm400 … nm700 before the Lab, in tables of 5,128
};

// The short name of `form` on kalidor-makelibrary's command line and in file names: "cxf",
// "txt", "ase", "icc", "cgats", "spectral.cgats".
QString formName(Form form);
// The form of such a name; nothing for another.
std::optional<Form> formNamed(const QString &name);

// Writes `colours` colours in `form` to `path`. Throws KalidorError when it cannot.
void write(const QString &path, Form form, int colours);

// The file for `colours` colours in `form` inside `folder`, written on first use and reused
// afterwards, since the largest take a while to make.
QString cached(const QString &folder, Form form, int colours);

} // namespace SyntheticLibrary
