#pragma once

#include <utility>

#include <QHash>
#include <QImage>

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
    // The drawings that no layer shows any more go before the new one comes.
    const Value& insert(const Key& key, Value value)
    {
        m_kept.removeIf([](const auto& it) { return it.value().bitmap.isDetached(); });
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
    QHash<Key, Value> m_kept;
};

} // namespace client
