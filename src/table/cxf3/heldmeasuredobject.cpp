/*
 * Copies the texts and condition Ids that a MeasuredObject only views into strings it owns, and
 * rebuilds from them a MeasuredObject whose views point back into this holder. An object can
 * therefore outlive the buffer it was scanned into.
 */
#include "heldmeasuredobject.h"

HeldMeasuredObject::HeldMeasuredObject(const MeasuredObject &object)
    : m_childIndex(object.childIndex)
    , m_line(object.line)
    , m_name(object.name)
{
    // Copies the three texts and the Id that the view points at, so a present set of values must
    // carry a non-null Id; absent values stay absent.
    const auto hold = [](const std::optional<MeasuredObject::Values> &values) {
        std::optional<HeldValues> kept;
        if (values)
            kept = HeldValues { { std::string(values->texts[0]), std::string(values->texts[1]),
                                    std::string(values->texts[2]) },
                *values->conditionsId };
        return kept;
    };
    m_lab = hold(object.lab);
    m_xyz = hold(object.xyz);
    if (object.spectrum) {
        m_spectrum = { std::string(object.spectrum->startWavelength),
            std::string(object.spectrum->factors) };
        m_spectrumConditionsId = *object.spectrum->conditionsId;
    }
}

MeasuredObject HeldMeasuredObject::view() const
{
    // The views point into m_lab, m_xyz and m_spectrum of this holder, so the returned object
    // dangles once this holder is moved, assigned or destroyed.
    const auto view = [](const std::optional<HeldValues> &values) {
        std::optional<MeasuredObject::Values> viewed;
        if (values)
            viewed
                = MeasuredObject::Values { { values->texts[0], values->texts[1], values->texts[2] },
                      &values->conditionsId };
        return viewed;
    };
    MeasuredObject object;
    object.childIndex = m_childIndex;
    object.line = m_line;
    object.name = m_name;
    object.lab = view(m_lab);
    object.xyz = view(m_xyz);
    if (m_spectrum)
        object.spectrum = MeasuredObject::Spectrum { (*m_spectrum)[0], (*m_spectrum)[1],
            &m_spectrumConditionsId };
    return object;
}
