#include "iccnamedcoloursource.h"

#include "base/inputfile.h"
#include "base/kalidorerror.h"
#include "colorimetry/chromaticadaptation.h"
#include "colorimetry/colorimetrictables.h"
#include "colorimetry/fewestdecimals.h"
#include "table/icc/icclayout.h"
#include "table/lcmserrorcapture.h"
#include "table/rowqueue.h"
#include "table/sourcereading.h"

#include <QByteArray>

#include <array>
#include <limits>
#include <memory>
#include <string>

namespace {

// Little CMS takes a profile's size as 32 bits, as the header's size field holds it.
constexpr qint64 largestProfile = std::numeric_limits<cmsUInt32Number>::max();

// The bytes of `file` from `offset` on, `size` of them or up to its end: a read may stop short.
QByteArray bytesOf(const InputFile &file, qint64 offset, qint64 size)
{
    QByteArray bytes(qsizetype(size), '\0');
    qint64 read = 0;
    while (read < size) {
        const qint64 got = file.readAt(offset + read, bytes.data() + read, size - read);
        if (got <= 0)
            break;
        read += got;
    }
    bytes.truncate(qsizetype(read));
    return bytes;
}

QByteArray wholeFile(const InputFile &file)
{
    if (file.size() > largestProfile)
        throw KalidorError(QStringLiteral("it is %1 bytes long, more than an ICC profile can be")
                               .arg(file.size()));
    return bytesOf(file, 0, file.size());
}

// The name as written: the tag holds 7-bit ASCII, read here as Latin-1, its superset, so that
// a byte above 127 is a character still. A control character is no text. Throws KalidorError
// naming the colour.
std::string nameText(const std::array<const char *, 3> &parts, qint64 number, qint64 offset)
{
    QString name;
    for (const char *part : parts)
        name += QString::fromLatin1(part);
    for (QChar c : name) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            throw KalidorError(QStringLiteral("the name of colour %1 (at byte %2), with its "
                                              "prefix and suffix, holds the byte 0x%3, which is "
                                              "no character; correct the name in the profile")
                                   .arg(number)
                                   .arg(offset)
                                   .arg(int(code), 2, 16, QChar(u'0')));
    }
    return name.toUtf8().toStdString();
}

// The L*, a*, b* of a colour's PCS words, by the profile's PCS.
LabValues labOfPcs(cmsColorSpaceSignature pcs, const cmsUInt16Number words[3])
{
    if (pcs == cmsSigLabData) {
        cmsCIELab lab;
        cmsLabEncoded2FloatV2(&lab, words);
        return { lab.L, lab.a, lab.b };
    }
    // XYZ relative to the one D50 white of every value made, Y = 100 for the white.
    cmsCIEXYZ xyz;
    cmsXYZEncoded2Float(&xyz, words);
    const CieXyz &white = d50White();
    return labD50FromXyz({ xyz.X * 100, xyz.Y * 100, xyz.Z * 100 }, white);
}

struct ProfileCloser {
    void operator()(cmsHPROFILE profile) const { cmsCloseProfile(profile); }
};

void readColours(const InputFile &file, RowQueue &rows, const std::atomic<bool> &stopRequested)
{
    const QByteArray bytes = wholeFile(file);
    const IccLayout::NamedColourTag tag = IccLayout::namedColourTag(bytes);

    LcmsErrorCapture lcms;
    const std::unique_ptr<void, ProfileCloser> profile(
        cmsOpenProfileFromMemTHR(lcms.context(), bytes.constData(), cmsUInt32Number(bytes.size())));
    if (!profile)
        throw KalidorError(
            QStringLiteral("it cannot be opened as an ICC profile%1; export the profile again")
                .arg(lcms.errors()));
    const cmsColorSpaceSignature pcs = cmsGetPCS(profile.get());
    if (pcs != cmsSigLabData && pcs != cmsSigXYZData)
        throw KalidorError(QStringLiteral("its PCS (byte 20) is neither Lab nor XYZ, so its "
                                          "colours have no CIE values; export it with a Lab PCS"));
    const auto *list
        = static_cast<const cmsNAMEDCOLORLIST *>(cmsReadTag(profile.get(), cmsSigNamedColor2Tag));
    if (!list)
        throw KalidorError(QStringLiteral("its named-colour tag (ncl2) at byte %1 cannot be "
                                          "read%2; export the profile again")
                               .arg(tag.offset)
                               .arg(lcms.errors()));

    const QString origin = pcs == cmsSigLabData ? QStringLiteral("from the profile's PCS Lab")
                                                : QStringLiteral("from the profile's PCS XYZ");
    const cmsUInt32Number count = cmsNamedColorCount(list);
    char name[cmsMAX_PATH];
    char prefix[33];
    char suffix[33];
    cmsUInt16Number words[3];
    cmsUInt32Number index = 0;
    for (; index < count && !stopRequested; ++index) {
        cmsNamedColorInfo(list, index, name, prefix, suffix, words, nullptr);
        const std::string text
            = nameText({ prefix, name, suffix }, index + 1, tag.colourOffset(index));
        // The texts are digits, '.' and '-': their Latin-1 is their UTF-8.
        const std::array<QString, 3> values = fewestDecimalTexts(labOfPcs(pcs, words));
        const std::array<QByteArray, 3> texts { values[0].toLatin1(), values[1].toLatin1(),
            values[2].toLatin1() };
        const auto view = [](const QByteArray &value) {
            return std::string_view(value.data(), std::size_t(value.size()));
        };
        rows.add({ int(index), qint64(index) + 1, text,
            { view(texts[0]), view(texts[1]), view(texts[2]) }, origin, {} });
    }
    rows.finish({ int(index) });
}

} // namespace

QString IccNamedColourSource::kindAndTest() const
{
    return QStringLiteral("an ICC named-colour profile (no ICC header of device class nmcl)");
}

SourceVerdict IccNamedColourSource::judge(
    const InputFile &file, const ReadOptions &, const std::atomic<bool> &) const
{
    const QByteArray bytes = bytesOf(file, 0, IccLayout::headerSize);
    if (!IccLayout::isProfileHeader(bytes))
        return {};
    const QByteArray deviceClass = IccLayout::deviceClass(bytes);
    if (deviceClass == "nmcl")
        return { true };
    return { false,
        QStringLiteral("an ICC profile, but not a named-colour one (its device class is %1, not "
                       "\"nmcl\")")
            .arg(IccLayout::signatureText(deviceClass)) };
}

qsizetype IccNamedColourSource::expectedRows(const InputFile &file) const
{
    // A colour's name, PCS words and a few device words.
    return qsizetype(file.size() / 46);
}

void IccNamedColourSource::read(const InputFile &file, RowQueue &rows, const ReadOptions &,
    const std::atomic<bool> &stopRequested) const
{
    readIntoRows(file, rows, [&] { readColours(file, rows, stopRequested); });
}
