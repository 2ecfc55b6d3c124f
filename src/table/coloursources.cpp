/*
 * Keeps the single list of colour sources, built on first use from function-local statics in the
 * order they are tried. An AddedColourSource appends a source to that list while it lives and
 * removes it again when destroyed.
 */
#include "coloursources.h"

#include "table/ase/asesource.h"
#include "table/cgats/cgatssource.h"
#include "table/cxf3/cxf3source.h"
#include "table/icc/iccnamedcoloursource.h"
#include "table/text/texttablesource.h"

#include <algorithm>

namespace {

std::vector<const ColourSource *> &sources()
{
    static const TextTableSource textTable;
    static const Cxf3Source cxf3;
    static const AseSource ase;
    static const IccNamedColourSource iccNamedColours;
    static const CgatsSource cgats;
    // The vector is not const so that AddedColourSource can push and erase entries; the order here
    // is the order in which files are tried.
    static std::vector<const ColourSource *> list {
        &textTable,
        &cxf3,
        &ase,
        &iccNamedColours,
        &cgats,
    };
    return list;
}

} // namespace

const std::vector<const ColourSource *> &colourSources()
{
    return sources();
}

AddedColourSource::AddedColourSource(const ColourSource &source)
    : m_source(source)
{
    sources().push_back(&m_source);
}

AddedColourSource::~AddedColourSource()
{
    // std::erase removes every entry holding this source's address, so the order of the other
    // entries is kept.
    std::erase(sources(), &m_source);
}
