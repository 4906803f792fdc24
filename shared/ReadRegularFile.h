#pragma once

#include <QByteArray>
#include <QString>

// Reads the whole of a settings or project file, which a user may have put
// anything in place of. Only a regular file of at most maxBytes is read:
// a FIFO would hold open() until a writer comes, a device such as /dev/zero
// never ends, and a huge file would take all memory before it was refused.
// Nothing here waits, also when the path is swapped for a FIFO between the
// check and the open. false with the reason in error, as QFile::errorString
// words it; a missing file is an error too, so callers that take a missing
// file as an empty one check for it first. A Qt resource path is read as
// QFile reads it.
bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error);

// Opens path for reading only when it is a regular file, on the same terms
// and without waiting: the descriptor (the caller closes it), or -1 with the
// reason in error. Not for a Qt resource path.
int openRegularFile(const QString& path, QString* error);
