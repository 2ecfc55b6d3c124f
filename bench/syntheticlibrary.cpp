/*
 * Writes deterministic colour libraries in six file forms from one colour generator. write, or
 * writeIccProfile for the profile form, restarts a Sequence from the same seed and asks colour()
 * for each index in turn, so index i gets the same name, spectrum and Lab in every form. Each
 * form's append function then adds that colour to a byte buffer, which goes to a QSaveFile in
 * pieces of about a mebibyte and is committed at the end. cached names the file by count and form
 * and writes it only when it is absent. formName and formNamed map forms to their short names.
 */
#include "syntheticlibrary.h"

#include "base/kalidorerror.h"
#include "colorimetry/reflectancespectrum.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <lcms2.h>
#include <memory>
#include <vector>

namespace {

// A small deterministic generator: the libraries must not change between runs.
class Sequence {
public:
    // The state starts as the seed itself, so equal seeds give equal sequences.
    explicit Sequence(std::uint64_t seed)
        : m_state(seed)
    {
    }

    // Uniform in [0, 1).
    double next()
    {
        // One step of a 64-bit linear congruential generator. Unsigned overflow wraps modulo 2^64,
        // which the step relies on.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits divided by 2^53 fit a double exactly, so the result is in [0, 1) and
        // never reaches 1.
        return double(m_state >> 11) / double(1ULL << 53);
    }

private:
    std::uint64_t m_state;
};

// The seed of every library, so that its forms hold the same colours.
constexpr std::uint64_t seed = 20230601;

// Picked by index modulo 8. The last name carries bytes beyond ASCII, which the table and profile
// writers turn into Latin-1 and the swatch writer into UTF-16.
const std::array<const char *, 8> hues { "Red", "Orange", "Yellow", "Green", "Cyan", "Blue",
    "Violet", "Rouge Fonc\xC3\xA9" };

struct Colour {
    QByteArray name; // UTF-8
    // Held as text already rounded to two decimals, so every form writes the same digits and the
    // ASE and ICC writers parse those same digits back.
    QByteArray lightness, a, b;
    QByteArray created;
    // Reflectance at 400, 410, … 700 nm.
    std::array<double, 31> spectrum;
    bool isSubstrate;
};

QByteArray number(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}

Colour colour(int index, Sequence &random)
{
    Colour c;
    // Indices 9, 19, 29 … are substrates, named by index alone. Others are numbered from 100000.
    // For example, index 12 gives "KALIDOR 100012 Cyan", since 12 mod 8 = 4.
    c.isSubstrate = index % 10 == 9;
    c.name = c.isSubstrate ? "Substrate " + QByteArray::number(index)
                           : "KALIDOR " + QByteArray::number(100000 + index) + ' '
            + hues[std::size_t(index) % hues.size()];
    // Every colour, substrates too, takes three draws in this order: day, month, peak. Changing
    // the count or the order changes every later colour. Days stop at 28 so every month is valid.
    const int day = int(random.next() * 28) + 1;
    const int month = int(random.next() * 12) + 1;
    c.created = QByteArray("2023-") + (month < 10 ? "0" : "") + QByteArray::number(month) + '-'
        + (day < 10 ? "0" : "") + QByteArray::number(day) + "T09:30:00Z";
    // The peak is in [400, 700). Each value is 0.05 plus a bell of height 0.85, so the values stay
    // in (0.05, 0.90]. For example, a peak at 560 gives 0.05 + 0.85 / 2 = 0.475 at 480 nm.
    const double peak = 400.0 + 300.0 * random.next();
    for (std::size_t i = 0; i < c.spectrum.size(); ++i) {
        const double wavelength = 400.0 + 10.0 * double(i);
        const double distance = (wavelength - peak) / 80.0;
        c.spectrum[i] = 0.05 + 0.85 / (1.0 + distance * distance);
    }
    // As a measuring tool writes them: the Lab values of the spectrum.
    const LabValues lab = labD50OfSpectrum(
        { 400, 10, std::vector<double>(c.spectrum.cbegin(), c.spectrum.cend()) });
    c.lightness = number(lab.lightness, 2);
    c.a = number(lab.a, 2);
    c.b = number(lab.b, 2);
    return c;
}

void appendCxf3Object(QByteArray &out, int index, const Colour &c)
{
    // Some files pad values; the converter takes them trimmed.
    const QByteArray pad = index % 7 == 0 ? " " : "";
    out += "      <cc:Object ObjectType=\"Standard\" Name=\"" + c.name + "\" Id=\"c"
        + QByteArray::number(index) + "\">\n        <cc:CreationDate>" + c.created
        + "</cc:CreationDate>\n        <cc:ColorValues>\n"
          "          <cc:ReflectanceSpectrum ColorSpecification=\"M0\" StartWL=\"400\">";
    // Four decimals each, with single spaces between them and none before the first.
    for (std::size_t i = 0; i < c.spectrum.size(); ++i) {
        if (i > 0)
            out += ' ';
        out += number(c.spectrum[i], 4);
    }
    out += "</cc:ReflectanceSpectrum>\n          <cc:ColorCIELab ColorSpecification=\"D50_2\">\n"
           "            <cc:L>"
        + pad + c.lightness + pad + "</cc:L>\n            <cc:A>" + c.a
        + "</cc:A>\n            <cc:B>" + c.b
        + "</cc:B>\n          </cc:ColorCIELab>\n        </cc:ColorValues>\n      </cc:Object>\n";
}

void appendTableRow(QByteArray &out, const Colour &c)
{
    // The table is Windows-1252, the names are UTF-8.
    out += QString::fromUtf8(c.name).toLatin1() + '\t' + c.lightness + '\t' + c.a + '\t' + c.b
        + "\r\n";
}

void appendBigEndian(QByteArray &out, std::uint32_t value, int bytes)
{
    // Most significant byte first. With bytes 2 and value 0x0102, shifts 8 then 0 give 0x01 then
    // 0x02. Bits above `bytes` are dropped.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

void appendFloat(QByteArray &out, float value)
{
    // bit_cast keeps the float's bit pattern, which is then written big-endian like any other
    // 32-bit value.
    appendBigEndian(out, std::bit_cast<std::uint32_t>(value), 4);
}

// A colour entry block: the name in UTF-16 with its NUL, "LAB ", L*/100, a*, b*, spot.
void appendAseSwatch(QByteArray &out, const Colour &c)
{
    const QString name = QString::fromUtf8(c.name);
    QByteArray body;
    // The length is in UTF-16 units, counting the closing NUL. For example, "Red" gives 4.
    appendBigEndian(body, std::uint32_t(name.size() + 1), 2);
    for (const QChar unit : name)
        appendBigEndian(body, unit.unicode(), 2);
    appendBigEndian(body, 0, 2);
    body += "LAB ";
    // L* is stored divided by 100, so 52.34 becomes 0.5234, while a* and b* go as they are.
    appendFloat(body, float(c.lightness.toDouble() / 100));
    appendFloat(body, c.a.toFloat());
    appendFloat(body, c.b.toFloat());
    appendBigEndian(body, 1, 2);
    // The block type and the body's byte length come before the body, which is why the body is
    // built first.
    appendBigEndian(out, 0x0001, 2);
    appendBigEndian(out, std::uint32_t(body.size()), 4);
    out += body;
}

// The fields of a CGATS data row, the spectrum's when `spectral`.
QByteArray cgatsFields(bool spectral)
{
    QByteArray fields = "SAMPLE_ID SAMPLE_NAME";
    // The loop runs only when spectral, adding 31 fields, nm400 to nm700.
    for (int nm = 400; spectral && nm <= 700; nm += 10)
        fields += " nm" + QByteArray::number(nm);
    return fields + " LAB_L LAB_A LAB_B";
}

// Little CMS reads at most 32,766 rows in a table, and since 2.16 at most 200,000 values; a
// larger library is split into tables of as many rows as keep within both, each with its own
// header, as instruments split long runs.
int cgatsTableRows(bool spectral)
{
    // Fields are counted as spaces plus one. The plain form has 5 fields, giving min(25000, 40000)
    // = 25,000 rows. The spectral form has 36, giving 200000 / 36 = 5,555 rows, or 199,980 values.
    return std::min(25000, 200000 / int(cgatsFields(spectral).count(' ') + 1));
}

// The header of the table that starts with colour `index`, followed by its data's start.
QByteArray cgatsHeader(int index, int colours, bool spectral)
{
    const QByteArray fields = cgatsFields(spectral);
    // NUMBER_OF_SETS is the rows left, capped at a table's rows. For example, 60,000 plain colours
    // give tables of 25,000, 25,000 and 10,000.
    return "CGATS.17\r\nORIGINATOR \"Synthetic library\"\r\nCREATED \"2023-06-01\"\r\n"
           "ILLUMINANT \"D50\"\r\nOBSERVER \"2\"\r\nNUMBER_OF_FIELDS "
        + QByteArray::number(fields.count(' ') + 1) + "\r\nBEGIN_DATA_FORMAT\r\n" + fields
        + "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS "
        + QByteArray::number(std::min(cgatsTableRows(spectral), colours - index))
        + "\r\nBEGIN_DATA\r\n";
}

void appendCgatsRow(QByteArray &out, int index, int colours, const Colour &c, bool spectral)
{
    // A new table starts at each multiple of the table size. END_DATA closes the previous table
    // everywhere but before the first; write closes the last.
    if (index % cgatsTableRows(spectral) == 0)
        out += (index > 0 ? "END_DATA\r\n" : "") + cgatsHeader(index, colours, spectral);
    // SAMPLE_ID counts from 1, while index counts from 0.
    out += QByteArray::number(index + 1) + " \"" + c.name + '"';
    for (std::size_t i = 0; spectral && i < c.spectrum.size(); ++i)
        out += ' ' + number(c.spectrum[i], 4);
    out += ' ' + c.lightness + ' ' + c.a + ' ' + c.b + "\r\n";
}

// Deleters for unique_ptr, so the profile and the list are released on every return and every
// throw.
struct ProfileCloser {
    void operator()(cmsHPROFILE profile) const { cmsCloseProfile(profile); }
};
struct ListFreer {
    void operator()(cmsNAMEDCOLORLIST *list) const { cmsFreeNamedColorList(list); }
};

// A named-colour profile is written whole by Little CMS, from a list it holds, which holds at
// most this many colours; it reads no more either.
constexpr int mostIccColours = 65536;

void writeIccProfile(const QString &path, int colours)
{
    const auto fail = [&](const char *what) {
        return KalidorError(QStringLiteral("%1: Little CMS could not %2").arg(path, what));
    };
    // Refused before anything is made, so no partial profile is written.
    if (colours > mostIccColours)
        throw KalidorError(QStringLiteral("%1: Little CMS holds at most %2 named colours")
                               .arg(path)
                               .arg(mostIccColours));
    const std::unique_ptr<void, ProfileCloser> profile(cmsCreateProfilePlaceholder(nullptr));
    const std::unique_ptr<cmsNAMEDCOLORLIST, ListFreer> list(
        cmsAllocNamedColorList(nullptr, cmsUInt32Number(colours), 0, "", ""));
    if (!profile || !list)
        throw fail("make the profile");
    // Version 2.1 matches the V2 Lab encoding used for each colour below.
    cmsSetProfileVersion(profile.get(), 2.1);
    cmsSetDeviceClass(profile.get(), cmsSigNamedColorClass);
    cmsSetColorSpace(profile.get(), cmsSigLabData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    // The same seed and the same draws as write, so the profile's colours match the other forms'.
    Sequence random(seed);
    for (int i = 0; i < colours; ++i) {
        const Colour c = colour(i, random);
        const cmsCIELab lab { c.lightness.toDouble(), c.a.toDouble(), c.b.toDouble() };
        cmsUInt16Number words[3];
        cmsFloat2LabEncodedV2(words, &lab);
        // The profile's names are Latin-1 bytes.
        if (!cmsAppendNamedColor(
                list.get(), QString::fromUtf8(c.name).toLatin1().constData(), words, nullptr))
            throw fail("add a colour");
    }
    // The tag goes in before the save. The list is freed by its deleter afterwards, whether or not
    // the save succeeds.
    if (!cmsWriteTag(profile.get(), cmsSigNamedColor2Tag, list.get())
        || !cmsSaveProfileToFile(profile.get(), QFile::encodeName(path).constData()))
        throw fail("write the profile");
}

} // namespace

namespace SyntheticLibrary {

QString formName(Form form)
{
    switch (form) {
    case Form::Cxf3:
        return QStringLiteral("cxf");
    case Form::TextTable:
        return QStringLiteral("txt");
    case Form::Ase:
        return QStringLiteral("ase");
    case Form::IccNamedColours:
        return QStringLiteral("icc");
    case Form::Cgats:
        return QStringLiteral("cgats");
    case Form::CgatsSpectral:
        return QStringLiteral("spectral.cgats");
    }
    // Reached only by a value outside the listed enumerators.
    return {};
}

std::optional<Form> formNamed(const QString &name)
{
    // Matches through formName, so the two mappings cannot drift apart. The comparison is
    // case-sensitive, so "CXF" gives nothing.
    for (const Form form : { Form::Cxf3, Form::TextTable, Form::Ase, Form::IccNamedColours,
             Form::Cgats, Form::CgatsSpectral })
        if (formName(form) == name)
            return form;
    return std::nullopt;
}

void write(const QString &path, Form form, int colours)
{
    // Little CMS writes the profile whole, so this form does not go through the QSaveFile.
    if (form == Form::IccNamedColours)
        return writeIccProfile(path, colours);
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed run
    // leaves any earlier file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw KalidorError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    const bool spectral = form == Form::CgatsSpectral;
    QByteArray out;
    switch (form) {
    case Form::Cxf3:
        out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n"
              "        xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
              "  <cc:FileInformation>\n    <cc:Creator>Synthetic library</cc:Creator>\n"
              "    <cc:CreationDate>2023-06-01T12:00:00Z</cc:CreationDate>\n"
              "  </cc:FileInformation>\n  <cc:Resources>\n    <cc:ObjectCollection>\n";
        break;
    case Form::TextTable:
        out = "Name\tL*\ta*\tb*\r\n";
        break;
    case Form::Ase:
        out = "ASEF";
        appendBigEndian(out, 1, 2);
        appendBigEndian(out, 0, 2);
        // The header's block count is the colour count, one block per swatch.
        appendBigEndian(out, std::uint32_t(colours), 4);
        break;
    case Form::Cgats:
    case Form::CgatsSpectral:
    // CGATS headers are written with each table's first row, so nothing comes first.
    case Form::IccNamedColours:
        break;
    }

    Sequence random(seed);
    for (int i = 0; i < colours; ++i) {
        const Colour c = colour(i, random);
        switch (form) {
        case Form::Cxf3:
            appendCxf3Object(out, i, c);
            break;
        case Form::TextTable:
            appendTableRow(out, c);
            break;
        case Form::Ase:
            appendAseSwatch(out, c);
            break;
        case Form::Cgats:
        case Form::CgatsSpectral:
            appendCgatsRow(out, i, colours, c, spectral);
            break;
        case Form::IccNamedColours:
            break;
        }
        // The buffer is written whenever it passes 1 MiB, so memory stays near that size even for
        // a million colours.
        if (out.size() > (1 << 20)) {
            file.write(out);
            out.clear();
        }
    }
    if (form == Form::Cxf3)
        out += "    </cc:ObjectCollection>\n  </cc:Resources>\n</cc:CxF>\n";
    else if ((form == Form::Cgats || form == Form::CgatsSpectral) && colours > 0)
        out += "END_DATA\r\n";
    file.write(out);
    // QSaveFile's commit also fails when an earlier write failed, so the unchecked writes above
    // are reported here.
    if (!file.commit())
        throw KalidorError(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

QString cached(const QString &folder, Form form, int colours)
{
    // Makes the folder and any missing parents.
    QDir().mkpath(folder);
    const QString path
        = QDir(folder).filePath(QStringLiteral("library-%1.%2").arg(colours).arg(formName(form)));
    // An existing file of that name is returned as it is, whatever it holds.
    if (!QFileInfo::exists(path))
        write(path, form, colours);
    return path;
}

} // namespace SyntheticLibrary
