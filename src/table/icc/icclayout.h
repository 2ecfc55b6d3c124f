#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>

// The frame of an ICC named-colour profile, which the named-colour source reads itself rather
// than through Little CMS, so that a broken file is told at which byte it breaks and the colours
// are decoded a chunk at a time, never the whole profile held.
namespace IccLayout {

constexpr qint64 headerSize = 128;

// Whether `header` (its first bytes) is an ICC profile's: the signature "acsp" at byte 36.
bool isProfileHeader(QByteArrayView header);
// The device class of such a header, at byte 12: "nmcl" for a named-colour profile.
QByteArray deviceClass(QByteArrayView header);
// The profile's size as such a header gives it, at byte 0.
qint64 declaredSize(QByteArrayView header);

// A four-byte signature for a message: "mntr" in quotes when it is printable ASCII, else its
// hexadecimal value, so that a broken file's bytes never reach the text as they are.
QString signatureText(QByteArrayView signature);

// The size of a named colour in an ncl2 tag without its device values: a name of 32 bytes and
// three PCS words.
constexpr qint64 colourFixedSize = 32 + 3 * 2;

// Where the named-colour (ncl2) tag of a profile lies and what its head says.
struct NamedColourTag {
    qint64 offset = 0;
    qint64 size = 0;
    qint64 count = 0;
    qint64 deviceCoordinates = 0;
    QByteArray prefix; // as the tag holds it, up to its NUL
    QByteArray suffix;
    qint64 tableEnd = 0; // where the profile's tag table ends

    // The byte where colour `index` (from 0) starts.
    qint64 colourOffset(qint64 index) const;
    // How many bytes a colour takes.
    qint64 colourSize() const { return colourFixedSize + 2 * deviceCoordinates; }
};

// The `size` bytes at `offset` of a profile, which lie inside it.
using ProfileBytes = std::function<QByteArray(qint64 offset, qint64 size)>;

// Finds the ncl2 tag of a profile of `fileSize` bytes, read through `bytesAt`, and checks that
// it lies inside the file and holds the colours it counts. Throws KalidorError (without a
// file) saying which byte is wrong.
NamedColourTag namedColourTag(qint64 fileSize, const ProfileBytes &bytesAt);

} // namespace IccLayout
