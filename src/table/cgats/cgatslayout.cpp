#include "cgatslayout.h"

#include "base/kalidorerror.h"

#include <string_view>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The words of a line as the parser splits them: quoted texts are one word, and '#' outside
// them starts a comment.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        if (isBlank(line[at])) {
            ++at;
            continue;
        }
        if (line[at] == '#')
            break;
        const std::size_t start = at;
        if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            at = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            while (at < line.size() && !isBlank(line[at]))
                ++at;
        }
        words.push_back(line.substr(start, at - start));
    }
    return words;
}

// Calls `use(line, number)` for each line of `text`, ended by LF, CR LF or CR.
template<class Use> void forEachLine(std::string_view text, Use &&use)
{
    qint64 number = 1;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (!use(text.substr(start, end - start), number))
            return;
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        ++number;
    }
}

enum class Section { Header, Format, Data };

} // namespace

CgatsLayout cgatsLayout(const QString &path, const QByteArray &text)
{
    CgatsLayout layout;
    Section section = Section::Header;
    int declaredFields = -1; // by the last NUMBER_OF_FIELDS
    int declaredSets = -1; // by the last NUMBER_OF_SETS
    const auto checkFieldCount = [&](qint64 number) {
        const int named = layout.tables.back().formatFields;
        if (declaredFields >= 0 && declaredFields != named)
            throw KalidorError::at(path,
                QStringLiteral("its NUMBER_OF_FIELDS gives %1, but the data format names %2 "
                               "fields; correct NUMBER_OF_FIELDS")
                    .arg(declaredFields)
                    .arg(named),
                number);
    };
    const auto checkRowCount = [&] {
        const CgatsLayout::Table &table = layout.tables.back();
        if (declaredSets >= 0 && std::size_t(declaredSets) != table.rowLines.size())
            throw KalidorError::at(path,
                QStringLiteral("its NUMBER_OF_SETS gives %1 rows, but its data holds %2; "
                               "correct NUMBER_OF_SETS")
                    .arg(declaredSets)
                    .arg(table.rowLines.size()),
                table.dataLine);
    };
    const auto numberAfter = [](const std::vector<std::string_view> &words) {
        return words.size() > 1 ? QByteArray(words[1].data(), qsizetype(words[1].size())).toInt()
                                : -1;
    };
    forEachLine(std::string_view(text.constData(), std::size_t(text.size())),
        [&](std::string_view line, qint64 number) {
            const std::vector<std::string_view> words = wordsOf(line);
            const std::string_view first = words.empty() ? std::string_view() : words.front();
            if (first == "BEGIN_DATA_FORMAT") {
                section = Section::Format;
                layout.tables.push_back({ number, 0, 0, {} });
            } else if (first == "END_DATA_FORMAT" || first == "END_DATA") {
                if (first == "END_DATA_FORMAT" && section == Section::Format)
                    checkFieldCount(number);
                if (first == "END_DATA" && section == Section::Data)
                    checkRowCount();
                section = Section::Header;
            } else if (first == "NUMBER_OF_FIELDS" && section == Section::Header) {
                declaredFields = numberAfter(words);
            } else if (first == "NUMBER_OF_SETS" && section == Section::Header) {
                declaredSets = numberAfter(words);
            } else if (first == "BEGIN_DATA") {
                section = Section::Data;
                // A table without a format of its own keeps the one before.
                if (layout.tables.empty() || layout.tables.back().dataLine != 0)
                    layout.tables.push_back({ 0,
                        layout.tables.empty() ? 0 : layout.tables.back().formatFields, 0, {} });
                layout.tables.back().dataLine = number;
            } else if (section == Section::Format) {
                layout.tables.back().formatFields += int(words.size());
            } else if (section == Section::Data && !words.empty()) {
                CgatsLayout::Table &table = layout.tables.back();
                if (int(words.size()) != table.formatFields)
                    throw KalidorError::at(path,
                        QStringLiteral("its data row holds %1 values, but the data format names "
                                       "%2 fields; give the row a value for each field")
                            .arg(words.size())
                            .arg(table.formatFields),
                        number);
                table.rowLines.push_back(number);
            }
            return true;
        });
    // A file cut off in its data.
    if (section == Section::Data)
        checkRowCount();
    return layout;
}

bool startsCgatsData(const QByteArray &text)
{
    bool format = false;
    bool formatEnded = false;
    bool data = false;
    forEachLine(std::string_view(text.constData(), std::size_t(text.size())),
        [&](std::string_view line, qint64) {
            const std::vector<std::string_view> words = wordsOf(line);
            const std::string_view first = words.empty() ? std::string_view() : words.front();
            format = format || first == "BEGIN_DATA_FORMAT";
            formatEnded = formatEnded || (format && first == "END_DATA_FORMAT");
            data = formatEnded && first == "BEGIN_DATA";
            return !data;
        });
    return data;
}
