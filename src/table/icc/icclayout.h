#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// The frame of an ICC profile that the named-colour source checks itself before Little CMS
// decodes it, so that a broken file is told at which byte it breaks.
namespace IccLayout {

constexpr qint64 headerSize = 128;

// Whether `header` (its first bytes) is an ICC profile's: the signature "acsp" at byte 36.
bool isProfileHeader(QByteArrayView header);
// The device class of such a header, at byte 12: "nmcl" for a named-colour profile.
QByteArray deviceClass(QByteArrayView header);

// A four-byte signature for a message: "mntr" in quotes when it is printable ASCII, else its
// hexadecimal value, so that a broken file's bytes never reach the text as they are.
QString signatureText(QByteArrayView signature);

// Where the named-colour (ncl2) tag of a profile lies and what its head says.
struct NamedColourTag {
    qint64 offset = 0;
    qint64 size = 0;
    qint64 count = 0;
    qint64 deviceCoordinates = 0;

    // The byte where colour `index` (from 0) starts.
    qint64 colourOffset(qint64 index) const;
};

// Finds the ncl2 tag of `profile` and checks that it lies inside the file and holds the colours
// it counts. Throws KalidorError (without a file) saying which byte is wrong.
NamedColourTag namedColourTag(QByteArrayView profile);

} // namespace IccLayout
