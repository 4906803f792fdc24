#pragma once

#include <QImage>
#include <QList>
#include <QObject>

#include "client/visual/PublishedProperties.h"

namespace client {

// A list of pictures shared by the pictures of a view: the cabin, call-button and
// escalator artwork. The object name is how view files refer to a list.
class TBitmap32List : public QObject, public Persistent
{
    Q_OBJECT
public:
    explicit TBitmap32List(QObject* parent = nullptr);
    ~TBitmap32List() override;

    int count() const { return int(m_bitmaps.size()); }
    // An empty image for an index outside the list.
    QImage bitmap(int index) const { return m_bitmaps.value(index); }
    QList<QImage> bitmaps() const { return m_bitmaps; }
    virtual void setBitmaps(const QList<QImage>& bitmaps);

    QList<PropertyInfo> publishedProperties() override { return {}; }

    // The living list with that component name, as a view file names it (an
    // owner's name in front, "Form1.BmlButton", is passed over); null when there
    // is none.
    static TBitmap32List* findByName(const QString& name);
    template <class List> static List* findByName(const QString& name) { return qobject_cast<List*>(findByName(name)); }

private:
    QList<QImage> m_bitmaps;
};

} // namespace client
