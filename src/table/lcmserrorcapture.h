#pragma once

#include <QString>
#include <QStringList>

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
    // What Little CMS reported, in order, as ` (Little CMS: "text", "text")`; empty when it
    // reported nothing. Every text is kept: its first is often a symptom of what it says last.
    QString errors() const;
    // The same texts, one each.
    const QStringList &messages() const { return m_errors; }

private:
    static void keep(cmsContext context, cmsUInt32Number code, const char *text);

    QStringList m_errors;
    cmsContext m_context = nullptr;
};
