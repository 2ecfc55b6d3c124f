#pragma once

#include "recordwarning.h"
#include "specialcolorrecord.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// A record, or a line of a database, cut into its name and its value list ("L*,a*,b*" as
// written); both look into the text that was cut.
struct RecordParts {
    QStringView name;
    QStringView values;
};

// Something about a name that the RIP may not read as meant once it stands in a record of a
// given form.
struct NameWarning {
    WarningKind kind;
    QString what;
};

// One form of special-colour record: how a record is written, how it is read back, and what a
// name may hold in it. Each form is written down here and nowhere else.
class RecordFormat {
public:
    // Between the values of a value list, in either form.
    static constexpr QChar valueSeparator = u',';

    static const RecordFormat &of(RecordForm form);
    // The form that the RIP reads `line` in, whatever form the records are being made in:
    // legacy when the line starts with the legacy name tag, CSV otherwise.
    static const RecordFormat &ofLine(QStringView line);

    RecordFormat(const RecordFormat &) = delete;
    RecordFormat &operator=(const RecordFormat &) = delete;
    virtual ~RecordFormat() = default;

    // The record of the four fields, each copied unchanged.
    virtual QString record(
        QStringView name, QStringView lightness, QStringView a, QStringView b) const = 0;
    // The name and value list of `line` as a record of this form is written, so that a name
    // comes back whole whatever it holds; nothing when the line does not have this form's
    // shape.
    virtual std::optional<RecordParts> split(QStringView line) const = 0;
    // Whether the RIP reads `name`, written in a record, as one name rather than as several
    // fields.
    virtual bool keepsNameWhole(QStringView name) const = 0;
    // What this form does to `name` that the RIP or another reader may not take as meant.
    virtual std::vector<NameWarning> nameWarnings(QStringView name) const = 0;

protected:
    RecordFormat() = default;
};
