#pragma once

#include <QString>

#include <lcms2.h>

// A Little CMS context of its own, whose errors are kept as text rather than lost, so that a
// failure can be told in Little CMS's words. One per read: the read runs on a thread of its own,
// and a context's handler is the only error handler that is not process-wide.
class LcmsErrorCapture {
public:
    LcmsErrorCapture();
    ~LcmsErrorCapture();
    LcmsErrorCapture(const LcmsErrorCapture &) = delete;
    LcmsErrorCapture &operator=(const LcmsErrorCapture &) = delete;

    cmsContext context() const { return m_context; }
    // What Little CMS last reported, as ": its text", or empty when it reported nothing.
    QString lastError() const;

private:
    static void keep(cmsContext context, cmsUInt32Number code, const char *text);

    QString m_lastError;
    cmsContext m_context = nullptr;
};
