#pragma once

#include <QStringView>

#include <optional>
#include <string_view>

// The one reader of the numbers that colour values are written in.

// A number that any reader takes the same way: an optional sign, digits, and a point with
// digits after it; spaces around it are allowed. Nothing for anything else: a decimal comma, a
// unit, an exponent, an empty text.
std::optional<double> plainDecimal(std::string_view text);
std::optional<double> plainDecimal(QStringView field);

// A number as C writes one, an exponent allowed, when it is finite; spaces around it allowed.
std::optional<double> writtenNumber(std::string_view text);
std::optional<double> writtenNumber(QStringView text);

// Reads the number that starts at `at` and ends at the next white space (space, tab, line
// break) or `end`, leaving `at` there; what writtenNumber makes of it. For the long lists of a
// spectrum, whose values are mostly plain decimals of a few digits.
std::optional<double> readWrittenNumber(const char *&at, const char *end);
