#pragma once

#include "table/cxf3/measuredobject.h"

#include <QString>

#include <array>
#include <optional>
#include <string>

// A MeasuredObject that holds its texts and Ids, to be handed on after the buffers it was read
// into have moved on to other objects.
class HeldMeasuredObject {
public:
    explicit HeldMeasuredObject(const MeasuredObject &object);

    // The object, its views into this one: valid until this one changes or goes.
    MeasuredObject view() const;

private:
    struct HeldValues {
        std::array<std::string, 3> texts;
        QString conditionsId;
    };

    int m_childIndex;
    qint64 m_line;
    std::string m_name;
    std::optional<HeldValues> m_lab;
    std::optional<std::array<std::string, 2>> m_spectrum; // its StartWL and its factors
    QString m_spectrumConditionsId;
    std::optional<HeldValues> m_xyz;
};
