/*
 * Creates a Little CMS context whose user data is the capture itself, so the context's error
 * handler can find it and keep the message.
 */
#include "lcmserrorcapture.h"

LcmsErrorCapture::LcmsErrorCapture()
    : m_context(cmsCreateContext(nullptr, this))
{
    if (m_context)
        cmsSetLogErrorHandlerTHR(m_context, &LcmsErrorCapture::keep);
}

LcmsErrorCapture::~LcmsErrorCapture()
{
    if (m_context)
        cmsDeleteContext(m_context);
}

QString LcmsErrorCapture::lastError() const
{
    return m_lastError.isEmpty() ? QString() : QStringLiteral(": ") + m_lastError;
}

void LcmsErrorCapture::keep(cmsContext context, cmsUInt32Number, const char *text)
{
    auto *capture = static_cast<LcmsErrorCapture *>(cmsGetContextUserData(context));
    // Each report replaces the one before it.
    capture->m_lastError = QString::fromUtf8(text).trimmed();
}
