#pragma once

#include <vector>

class ColourSource;

// Every kind of colour file the program reads, in the order they are tried: the first that
// reads a file reads it (so a file holding the text table's header line is a text table,
// whatever else it holds). A new kind is a source of its own and one line in coloursources.cpp.
const std::vector<const ColourSource *> &colourSources();

// Adds `source` at the end of the list while it lives, for a kind of file made in a test. Not
// for use while a file is opened.
class AddedColourSource {
public:
    explicit AddedColourSource(const ColourSource &source);
    ~AddedColourSource();
    AddedColourSource(const AddedColourSource &) = delete;
    AddedColourSource &operator=(const AddedColourSource &) = delete;

private:
    const ColourSource &m_source;
};
