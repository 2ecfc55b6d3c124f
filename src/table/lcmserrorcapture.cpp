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
