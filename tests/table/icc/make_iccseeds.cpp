// Writes the seeds of the ICC fuzz target (tests/fuzz/seeds/icc) into the folder it is given:
// good profiles of both PCS encodings and broken ones, one of each way a profile breaks that the
// source tells apart. Run once by hand; the seeds are kept with the sources. Little CMS stamps
// each profile with the time it is saved (bytes 24 to 35), so a run differs there alone.

#include "iccprofiles.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_iccseeds FOLDER\n");
        return 1;
    }
    const QList<NamedColour> lab { { "Red", labWords(50, 20.5, -30.25) },
        { "Gr\xFCn", labWords(87.5, -40, 12) } };
    const QByteArray good = namedColourProfile(lab, cmsSigLabData, "KALIDOR ", " C");
    const qsizetype tag = qsizetype(bigEndian32(good, namedColourTagEntry(good) + 4));
    const std::pair<const char *, QByteArray> seeds[] = {
        { "lab.icc", good },
        { "xyz.icc",
            namedColourProfile(
                { { "White", { 31596, 32768, 27041 } }, { "Red", { 8192, 4096, 2048 } } },
                cmsSigXYZData) },
        { "no-colours.icc", namedColourProfile({}) },
        { "display-class.icc", namedColourProfile(lab, cmsSigLabData, "", "", cmsSigDisplayClass) },
        { "control-in-name.icc", namedColourProfile({ { "Tab\tName", labWords(1, 2, 3) } }) },
        { "cut-in-tag.icc", broken(good, Break::CutAt, quint32(tag + 100)) },
        { "tag-past-end.icc", broken(good, Break::TagSizeTo, 0x7FFFFFFF) },
        { "count-past-tag.icc", broken(good, Break::ColourCountTo, 1000) },
        { "device-values.icc", broken(good, Break::DeviceValuesTo, 17) },
    };
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const auto &[name, bytes] : seeds) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
