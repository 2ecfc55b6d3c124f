#include "decimalnumber.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Up to 15 digits are an exact integer, and dividing it by the exact power of ten rounds as a
// full conversion does, at a fraction of its cost.
constexpr int mostFastDigits = 15;

// `text` when it is plain (see plainDecimal): its value, read fast when its digits are few.
std::optional<double> plainValue(std::string_view text)
{
    constexpr std::array<double, mostFastDigits + 1> powersOfTen { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5,
        1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative || (!text.empty() && text[0] == '+'))
        ++at;
    std::int64_t digits = 0;
    int count = 0;
    // Reads the digits from `at` on; false when there are none.
    const auto readDigits = [&] {
        const std::size_t start = at;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            if (++count <= mostFastDigits)
                digits = digits * 10 + (text[at] - '0');
        }
        return at != start;
    };
    if (!readDigits())
        return std::nullopt;
    const int integerDigits = count;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!readDigits())
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    if (count <= mostFastDigits) {
        const double value = double(digits) / powersOfTen[std::size_t(count - integerDigits)];
        return negative ? -value : value;
    }
    double value = 0;
    const std::string_view withoutPlus = text.substr(text[0] == '+' ? 1 : 0);
    std::from_chars(withoutPlus.data(), withoutPlus.data() + withoutPlus.size(), value);
    return value;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// `text` as ASCII bytes in `room`, which it fits; nothing when it holds another character,
// which no number does.
template<std::size_t Size>
std::optional<std::string_view> asciiOf(QStringView text, std::array<char, Size> &room)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 0x7f)
            return std::nullopt;
        room[std::size_t(i)] = char(c);
    }
    return std::string_view(room.data(), std::size_t(text.size()));
}

// Room for the numbers of colour values; a longer one is read from a copy.
constexpr std::size_t numberRoom = 64;

} // namespace

std::optional<double> plainDecimal(std::string_view text)
{
    return plainValue(trimmed(text));
}

std::optional<double> plainDecimal(QStringView field)
{
    const QStringView text = field.trimmed();
    if (text.size() > qsizetype(numberRoom)) {
        const QByteArray bytes = text.toLatin1(); // what is no Latin-1 becomes '?', no digit
        return plainValue(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    std::array<char, numberRoom> room;
    const std::optional<std::string_view> ascii = asciiOf(text, room);
    return ascii ? plainValue(*ascii) : std::nullopt;
}

std::optional<double> writtenNumber(std::string_view text)
{
    text = trimmed(text);
    if (const std::optional<double> plain = plainValue(text))
        return plain;
    double value = 0;
    const char *const end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> writtenNumber(QStringView text)
{
    const QByteArray bytes = text.trimmed().toUtf8();
    return writtenNumber(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

std::optional<double> readWrittenNumber(const char *&at, const char *end)
{
    const char *const start = at;
    while (at != end && !isSpace(*at))
        ++at;
    return writtenNumber(std::string_view(start, std::size_t(at - start)));
}
