// Second process of the embedded sharing test: opens the database file that
// the test process holds open, writes its own row, reports "WRITTEN", waits
// for one line on standard input and then reports how many rows of the test
// process it sees ("SEEN <n>").
//
// usage: FirebirdShareHelper <database file> <own port> <test's port>

#include <cstdio>
#include <iostream>
#include <string>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "shared/FirebirdDatabase.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: FirebirdShareHelper <database file> <own port> <test's port>\n");
        return 2;
    }

    const QString connection = QStringLiteral("helper");
    QString error;
    if (!FirebirdDatabase::open(connection, args.at(1), QStringLiteral("SYSDBA"), QString(), &error)) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(error));
        return 1;
    }
    {
        QSqlQuery insert(QSqlDatabase::database(connection, false));
        if (!insert.prepare(QStringLiteral("INSERT INTO SERVERS (PORT, NAME, CREATED) VALUES (?, 'helper', "
                                           "CURRENT_TIMESTAMP)"))) {
            std::fprintf(stderr, "prepare failed: %s\n", qPrintable(insert.lastError().text()));
            return 1;
        }
        insert.addBindValue(args.at(2).toInt());
        if (!insert.exec()) {
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(insert.lastError().text()));
            return 1;
        }
    }
    std::cout << "WRITTEN" << std::endl;

    std::string line;
    std::getline(std::cin, line);

    int seen = -1;
    {
        QSqlQuery query(QSqlDatabase::database(connection, false));
        if (query.prepare(QStringLiteral("SELECT COUNT(*) FROM SERVERS WHERE PORT = ?"))) {
            query.addBindValue(args.at(3).toInt());
            if (query.exec() && query.next())
                seen = query.value(0).toInt();
        }
        if (seen < 0)
            std::fprintf(stderr, "select failed: %s\n", qPrintable(query.lastError().text()));
    }
    std::cout << "SEEN " << seen << std::endl;
    FirebirdDatabase::close(connection);
    return seen < 0 ? 1 : 0;
}
