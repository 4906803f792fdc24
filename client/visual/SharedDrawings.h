#pragma once

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QTimer>

namespace client {

// A drawing the layers of alike pictures show, and the form it is drawn from
// (null when it is drawn as it is).
struct SharedDrawing
{
    QImage bitmap;
    QImage drawn;

    // Whether the bitmap is opaque, or its converted form, is found once for
    // every layer that shows it. A bitmap drawn as it is gets no second
    // reference, which would keep it shared, and so kept, for ever.
    static SharedDrawing of(const QImage& bitmap);
};

// Drawings kept under a key of everything they are made of, while any layer
// shows them. Value is a SharedDrawing or holds more beside it.
template <class Key, class Value = SharedDrawing> class SharedDrawings
{
public:
    // Null when none is kept under key.
    const Value* find(const Key& key) const
    {
        const auto it = m_kept.constFind(key);
        return it == m_kept.constEnd() ? nullptr : &*it;
    }
    // The drawings that no layer shows any more go once control is back in
    // the event loop, and meanwhile whenever the cache has grown by half:
    // looking at every drawing at each insert would take time growing with
    // the square of the drawings a view of many pictures makes.
    const Value& insert(const Key& key, Value value)
    {
        if (++m_insertsSinceLook >= std::max<qsizetype>(MinInsertsBetweenLooks, m_kept.size() / 2))
            dropUnshown();
        else
            lookLater();
        return *m_kept.insert(key, std::move(value));
    }
    // Lets go of the drawing whose bitmap this is: its one other holder is
    // about to draw over it in its own memory.
    void release(const QImage& bitmap)
    {
        const qint64 key = bitmap.cacheKey();
        m_kept.removeIf([key](const auto& it) { return it.value().bitmap.cacheKey() == key; });
    }

private:
    static constexpr qsizetype MinInsertsBetweenLooks = 64;

    void dropUnshown()
    {
        m_insertsSinceLook = 0;
        m_kept.removeIf([](const auto& it) { return it.value().bitmap.isDetached(); });
    }
    void lookLater()
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (m_lookPending || !application)
            return;
        m_lookPending = true;
        QTimer::singleShot(0, application, [this] {
            m_lookPending = false;
            dropUnshown();
        });
    }

    QHash<Key, Value> m_kept;
    qsizetype m_insertsSinceLook = 0;
    bool m_lookPending = false;
};

} // namespace client
