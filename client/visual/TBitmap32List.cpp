#include "client/visual/TBitmap32List.h"

namespace client {

namespace {

// Every list that exists, for the references of view files; pictures and their
// lists live in the main thread only.
QList<TBitmap32List*>& livingLists()
{
    static QList<TBitmap32List*> lists;
    return lists;
}

} // namespace

TBitmap32List::TBitmap32List(QObject* parent) : QObject(parent)
{
    livingLists().append(this);
}

TBitmap32List::~TBitmap32List()
{
    livingLists().removeOne(this);
}

void TBitmap32List::setBitmaps(const QList<QImage>& bitmaps)
{
    m_bitmaps = bitmaps;
}

TBitmap32List* TBitmap32List::findByName(const QString& name)
{
    const QString own = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    if (own.isEmpty())
        return nullptr;
    for (TBitmap32List* list : livingLists())
        if (list->objectName().compare(own, Qt::CaseInsensitive) == 0)
            return list;
    return nullptr;
}

} // namespace client
