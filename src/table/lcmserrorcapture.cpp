#include "lcmserrorcapture.h"

#include <cstdlib>
#include <lcms2_plugin.h>

namespace {

// Little CMS's own limit on one allocation, kept.
constexpr cmsUInt32Number largestAllocation = 512U << 20;

void *allocate(cmsContext, cmsUInt32Number size)
{
    return size > largestAllocation ? nullptr : std::malloc(size);
}

// calloc rather than Little CMS's malloc and memset: its CGATS parser keeps the values in blocks
// that double in size, and the unused end of the last one then is neither cleared nor counted in
// the process's memory, its pages never touched.
void *allocateZeroed(cmsContext, cmsUInt32Number size)
{
    return size > largestAllocation ? nullptr : std::calloc(1, size);
}

void *reallocate(cmsContext, void *memory, cmsUInt32Number size)
{
    return size > largestAllocation ? nullptr : std::realloc(memory, size);
}

void release(cmsContext, void *memory)
{
    std::free(memory);
}

cmsPluginMemHandler memoryHandler { { cmsPluginMagicNumber, 2000, cmsPluginMemHandlerSig, nullptr },
    allocate, release, reallocate, allocateZeroed, nullptr, nullptr };

} // namespace

LcmsErrorCapture::LcmsErrorCapture()
    : m_context(cmsCreateContext(&memoryHandler, this))
{
    if (m_context)
        cmsSetLogErrorHandlerTHR(m_context, &LcmsErrorCapture::keep);
}

LcmsErrorCapture::~LcmsErrorCapture()
{
    if (m_context)
        cmsDeleteContext(m_context);
}

QString LcmsErrorCapture::errors() const
{
    if (m_errors.isEmpty())
        return QString();
    return QStringLiteral(" (Little CMS: \"%1\")").arg(m_errors.join(QStringLiteral("\", \"")));
}

void LcmsErrorCapture::keep(cmsContext context, cmsUInt32Number, const char *text)
{
    auto *capture = static_cast<LcmsErrorCapture *>(cmsGetContextUserData(context));
    // Its texts quote signatures from the file, which may hold any byte: the message stays on
    // one line.
    QString kept = QString::fromUtf8(text).trimmed();
    for (QChar &c : kept) {
        if (c.unicode() < 0x20)
            c = QChar::ReplacementCharacter;
    }
    capture->m_errors.append(kept);
}
