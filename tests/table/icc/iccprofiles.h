#pragma once

// ICC named-colour profiles made with Little CMS, for the tests and the fuzz seeds.

#include <QByteArray>
#include <QList>

#include <array>
#include <lcms2.h>

struct NamedColour {
    QByteArray name;
    std::array<cmsUInt16Number, 3> pcs;
};

// The 16-bit legacy encoding of Lab, as an ncl2 tag holds it.
inline std::array<cmsUInt16Number, 3> labWords(double lightness, double a, double b)
{
    const cmsCIELab lab { lightness, a, b };
    std::array<cmsUInt16Number, 3> words {};
    cmsFloat2LabEncodedV2(words.data(), &lab);
    return words;
}

// The bytes of a profile of class `deviceClass` whose ncl2 tag holds `colours`, its PCS values
// in the encoding of `pcs`, each with `deviceValues` device values (all 0).
inline QByteArray namedColourProfile(const QList<NamedColour> &colours,
    cmsColorSpaceSignature pcs = cmsSigLabData, const char *prefix = "", const char *suffix = "",
    cmsProfileClassSignature deviceClass = cmsSigNamedColorClass, int deviceValues = 0)
{
    cmsNAMEDCOLORLIST *list = cmsAllocNamedColorList(
        nullptr, cmsUInt32Number(colours.size()), cmsUInt32Number(deviceValues), prefix, suffix);
    for (const NamedColour &colour : colours) {
        std::array<cmsUInt16Number, 3> words = colour.pcs;
        cmsAppendNamedColor(list, colour.name.constData(), words.data(), nullptr);
    }
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.4);
    cmsSetDeviceClass(profile, deviceClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, pcs);
    cmsWriteTag(profile, cmsSigNamedColor2Tag, list);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeNamedColorList(list);
    return bytes;
}

// Where the ncl2 entry of a profile's tag table starts (its signature, offset and size).
inline qsizetype namedColourTagEntry(const QByteArray &profile)
{
    return profile.indexOf("ncl2", 132);
}

inline void putBigEndian32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

inline quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// How a good profile is changed into a broken one.
enum class Break {
    CutAt,
    TagSizeTo,
    ColourCountTo,
    DeviceValuesTo,
    TagTypeTo,
    TagCountTo,
    ProfileSizeTo, // the size the header gives
    ColoursTo, // the tag, the profile's last, holds this many colours, copies of its first
};

inline QByteArray broken(QByteArray profile, Break how, quint32 value)
{
    const qsizetype entry = namedColourTagEntry(profile);
    const qsizetype tag = qsizetype(bigEndian32(profile, entry + 4));
    switch (how) {
    case Break::CutAt:
        profile.truncate(value);
        break;
    case Break::TagSizeTo:
        putBigEndian32(profile, entry + 8, value);
        break;
    case Break::ColourCountTo:
        putBigEndian32(profile, tag + 12, value);
        break;
    case Break::DeviceValuesTo:
        // With no colours, so that the tag holds what it counts.
        putBigEndian32(profile, tag + 12, 0);
        putBigEndian32(profile, tag + 16, value);
        break;
    case Break::TagTypeTo:
        putBigEndian32(profile, tag, value);
        break;
    case Break::TagCountTo:
        // The entries beyond those written are zeros at the file's end.
        putBigEndian32(profile, 128, value);
        profile.append(QByteArray(qsizetype(value) * 12, '\0'));
        break;
    case Break::ProfileSizeTo:
        putBigEndian32(profile, 0, value);
        break;
    case Break::ColoursTo: {
        constexpr qsizetype colourSize = 32 + 3 * 2;
        const quint32 count = bigEndian32(profile, tag + 12);
        const QByteArray first = profile.mid(tag + 84, colourSize);
        for (quint32 i = count; i < value; ++i)
            profile.append(first);
        putBigEndian32(profile, tag + 12, value);
        putBigEndian32(profile, entry + 8, quint32(profile.size() - tag));
        putBigEndian32(profile, 0, quint32(profile.size()));
        break;
    }
    }
    return profile;
}
