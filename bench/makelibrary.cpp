#include "base/kalidorerror.h"
#include "syntheticlibrary.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

// makelibrary FORM COLOURS PATH: writes one synthetic library, for the scripts that compare the
// converter's runs. FORM is one of cxf, txt, ase, icc, cgats, spectral.cgats.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool isNumber = false;
    const int colours = arguments.size() == 4 ? arguments.at(2).toInt(&isNumber) : 0;
    const std::optional<SyntheticLibrary::Form> form
        = isNumber ? SyntheticLibrary::formNamed(arguments.at(1)) : std::nullopt;
    if (!form) {
        std::fputs(
            "usage: makelibrary cxf|txt|ase|icc|cgats|spectral.cgats COLOURS PATH\n", stderr);
        return 1;
    }
    try {
        SyntheticLibrary::write(arguments.at(3), *form, colours);
    } catch (const KalidorError &error) {
        std::fprintf(stderr, "makelibrary: %s\n", error.what());
        return 1;
    }
    return 0;
}
