/*
 * Scans a CGATS text line by line, splitting words as Little CMS's parser does, to find where each
 * table's format and data stand and where each data row starts. cgatsLayout checks the declared
 * field and set counts against what the lines hold, and throws with the line number when they
 * differ. cgatsRowValues reopens a row at its recorded start to take three values exactly as
 * written. startsCgatsData uses the same scan to tell whether a text reaches BEGIN_DATA after a
 * complete data format. The last declared counts carry over to the tables that follow them.
 */
#include "cgatslayout.h"

#include "base/kalidorerror.h"

#include <algorithm>
#include <string_view>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The next word of `line` from `at` on as the parser splits words, `at` left after it: quoted
// texts are one word, and '#' outside them starts a comment. Empty at the line's end.
std::string_view nextWord(std::string_view line, std::size_t &at)
{
    while (at < line.size() && isBlank(line[at]))
        ++at;
    // Leading blanks are skipped first, so a '#' after blanks still ends the line.
    if (at == line.size() || line[at] == '#') {
        at = line.size();
        return {};
    }
    const std::size_t start = at;
    if (line[at] == '"') {
        // An unclosed quote runs to the line's end and stays one word, with its opening quote
        // included.
        const std::size_t close = line.find('"', at + 1);
        at = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        while (at < line.size() && !isBlank(line[at]))
            ++at;
    }
    return line.substr(start, at - start);
}

std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    // The loop ends at the first empty word, and only the line's end or a comment gives one, since
    // any other word holds at least one byte.
    for (std::string_view word = nextWord(line, at); !word.empty(); word = nextWord(line, at))
        words.push_back(word);
    return words;
}

// The line of `text` that starts at `start`, without its end.
std::string_view lineAt(std::string_view text, std::size_t start)
{
    // A plain loop: find_first_of looks each byte up in its set with a call of its own.
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    return text.substr(start, end - start);
}

// Calls `use(line, number, start)` for each line of `text`, ended by LF, CR LF or CR, `start`
// being its first byte's index.
template<class Use> void forEachLine(std::string_view text, Use &&use)
{
    qint64 number = 1;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::string_view line = lineAt(text, start);
        const std::size_t end = start + line.size();
        if (!use(line, number, start))
            return;
        // CR LF counts as one ending, and a lone CR or LF moves on by one byte. For the last line
        // without an ending, substr gives no bytes and start passes the text's size, which ends
        // the loop.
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
    // These counts are kept across tables, so a table that declares no count of its own is checked
    // against the last one given.
    int declaredFields = -1; // by the last NUMBER_OF_FIELDS
    int declaredSets = -1; // by the last NUMBER_OF_SETS
    const auto checkFieldCount = [&](qint64 number) {
        const int named = layout.tables.back().formatFields;
        // A count of -1 means none was declared, and nothing is checked.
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
        // "NUMBER_OF_SETS 24" gives 24; a missing word gives -1 and a non-numeric word gives 0.
        return words.size() > 1 ? QByteArray(words[1].data(), qsizetype(words[1].size())).toInt()
                                : -1;
    };
    forEachLine(std::string_view(text.constData(), std::size_t(text.size())),
        [&](std::string_view line, qint64 number, std::size_t start) {
            const std::vector<std::string_view> words = wordsOf(line);
            const std::string_view first = words.empty() ? std::string_view() : words.front();
            if (first == "BEGIN_DATA_FORMAT") {
                section = Section::Format;
                // The field count and the data line start at 0 and are filled in as the format and
                // data lines follow.
                layout.tables.push_back({ number, 0, 0, {}, {} });
            } else if (first == "END_DATA_FORMAT" || first == "END_DATA") {
                if (first == "END_DATA_FORMAT" && section == Section::Format)
                    checkFieldCount(number);
                if (first == "END_DATA" && section == Section::Data)
                    checkRowCount();
                // Any end marker returns to the header section, even one out of place, but only an
                // end that matches the current section runs its check.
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
                        layout.tables.empty() ? 0 : layout.tables.back().formatFields, 0, {}, {} });
                layout.tables.back().dataLine = number;
            } else if (section == Section::Format) {
                // Field names may span several lines; every word counts as one field.
                layout.tables.back().formatFields += int(words.size());
            } else if (section == Section::Data && !words.empty()) {
                CgatsLayout::Table &table = layout.tables.back();
                // A quoted value with blanks in it is one word, so this count matches the parser's
                // count.
                if (int(words.size()) != table.formatFields)
                    throw KalidorError::at(path,
                        QStringLiteral("its data row holds %1 values, but the data format names "
                                       "%2 fields; give the row a value for each field")
                            .arg(words.size())
                            .arg(table.formatFields),
                        number);
                // The line numbers are kept for messages; the byte starts let cgatsRowValues
                // reread the row's exact text.
                table.rowLines.push_back(number);
                table.rowStarts.push_back(start);
            }
            return true;
        });
    // A file cut off in its data.
    if (section == Section::Data)
        checkRowCount();
    return layout;
}

std::array<std::string_view, 3> cgatsRowValues(
    std::string_view text, std::size_t rowStart, const std::array<int, 3> &fields)
{
    const std::string_view line = lineAt(text, rowStart);
    std::array<std::string_view, 3> values;
    std::size_t at = 0;
    // Only the words up to the last wanted field are split; the words after it are never read.
    const int last = *std::max_element(fields.begin(), fields.end());
    for (int field = 0; field <= last; ++field) {
        // A row shorter than expected gives empty words for the missing fields.
        std::string_view word = nextWord(line, at);
        // Quotes are stripped so that a quoted value is given as its bare text; a lone '"' stays
        // as it is.
        if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
            word = word.substr(1, word.size() - 2);
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i] == field)
                values[i] = word;
    }
    return values;
}

bool startsCgatsData(const QByteArray &text)
{
    bool format = false;
    bool formatEnded = false;
    bool data = false;
    forEachLine(std::string_view(text.constData(), std::size_t(text.size())),
        [&](std::string_view line, qint64, std::size_t) {
            const std::vector<std::string_view> words = wordsOf(line);
            const std::string_view first = words.empty() ? std::string_view() : words.front();
            // format stays true once BEGIN_DATA_FORMAT has been seen, and END_DATA_FORMAT counts
            // only after it.
            format = format || first == "BEGIN_DATA_FORMAT";
            formatEnded = formatEnded || (format && first == "END_DATA_FORMAT");
            // data is set only on the BEGIN_DATA line itself, and the scan stops there, so a
            // BEGIN_DATA before the format has ended does not count.
            data = formatEnded && first == "BEGIN_DATA";
            return !data;
        });
    return data;
}
