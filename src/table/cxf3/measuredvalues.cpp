/*
 * Turns a scanned colour object into a table row. Its Lab, XYZ and spectrum, with their measuring
 * conditions looked up by Id, go to d50Values, whose three texts are joined after the name with
 * tabs. A spot ink's solid is named by its ink, and its origin and lesser tint are noted.
 */
#include "measuredvalues.h"

#include "base/kalidorerror.h"
#include "table/cxf3/spotinks.h"

namespace {

// What CxF3 calls the parts of a colour object that messages name.
const ColourFileTerms &cxf3Terms()
{
    static const ColourFileTerms terms { QStringLiteral("ColorCIELab"),
        QStringLiteral("ReflectanceSpectrum"), QStringLiteral("ColorCIEXYZ"),
        QStringLiteral("ColorSpecification"), QStringLiteral("StartWL"),
        QStringLiteral("Increment") };
    return terms;
}

QString textOf(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

const MeasuringConditions *conditionsOf(
    const QHash<QString, MeasuringConditions> &conditions, const QString &id)
{
    const auto found = conditions.constFind(id);
    // An Id that is not in the hash gives null rather than default conditions.
    return found == conditions.cend() ? nullptr : &*found;
}

} // namespace

MeasuredRow measuredRow(const MeasuredObject &object,
    const QHash<QString, MeasuringConditions> &conditions, const QString &path)
{
    GivenColour colour;
    const auto values = [&](const MeasuredObject::Values &given) {
        return GivenColour::Values { given.texts, conditionsOf(conditions, *given.conditionsId) };
    };
    if (object.lab)
        colour.lab = values(*object.lab);
    if (object.xyz)
        colour.xyz = values(*object.xyz);
    if (object.spectrum) {
        const QString &id = *object.spectrum->conditionsId;
        colour.spectrum = GivenColour::Spectrum { object.spectrum->startWavelength,
            object.spectrum->factors, conditionsOf(conditions, id), id };
    }
    // An ink's row is named by the ink; its solid, by the object's name, in what it tells.
    const bool ofInk = !object.ink.empty();
    try {
        D50Values made = d50Values(colour, cxf3Terms());
        // For the ink "Cyan" with made texts 50, -30 and -40, the text is "Cyan\t50\t-30\t-40".
        // The Lab's Id is kept only when the values are the Lab as given, which dereferences
        // object.lab.
        MeasuredRow row { textOf(ofInk ? object.ink : object.name) + u'\t' + made.texts[0] + u'\t'
                + made.texts[1] + u'\t' + made.texts[2],
            made.asGiven ? *object.lab->conditionsId : QString(), std::move(made.source),
            std::move(made.note), QString() };
        if (ofInk) {
            const QString lesserTint = textOf(object.lesserTint);
            // Wraps the source from d50Values as, for example, "of its tint of 95 % (colour object
            // "C 95"), " followed by that source. The tint note is added only for a solid below
            // 100.
            row.source = inkSolidOrigin(textOf(object.name), lesserTint, row.source);
            if (!lesserTint.isEmpty())
                row.tintNote = lesserTintNote(lesserTint);
        }
        return row;
    } catch (const D50ValuesError &error) {
        // Every failure to make values becomes an error at the object's start line, labelled with
        // the ink as well when the object is a solid.
        throw KalidorError::at(path,
            colourObjectLabel(textOf(object.name), textOf(object.ink)) + QStringLiteral(": ")
                + error.reason(),
            object.line);
    }
}

bool changesMeasuredRows(const MeasuringConditions &conditions)
{
    return changesD50Values(conditions);
}
