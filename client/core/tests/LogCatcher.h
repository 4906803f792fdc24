#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

namespace client {

// Keeps the messages of one logging category while it exists; the others go
// where they went before.
class LogCatcher
{
public:
    explicit LogCatcher(const char* category)
    {
        s_category = category;
        messages().clear();
        s_previous = qInstallMessageHandler(handle);
    }
    ~LogCatcher() { qInstallMessageHandler(s_previous); }

    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (context.category && s_category == context.category)
            messages().append(text);
        else if (s_previous)
            s_previous(type, context, text);
    }
    static inline QByteArray s_category;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace client
